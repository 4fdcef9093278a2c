#!/usr/bin/env bash
# Saved data is never lost, against the real binary and real files: an unreadable save is left
# alone, a damaged record is kept beside the file, one data folder serves one copy of the game,
# a bad --data-dir stops at once, counters stop at the 32-bit limit, and closing the window
# keeps the balance.
set -u
bin=$1
dir=$(mktemp -d)
trap 'kill $holder 2>/dev/null; chmod -R u+rwx "$dir"; rm -rf "$dir"' EXIT
holder=
fail() { echo "FAIL: $*"; exit 1; }
game() { "$bin" --headless --seed 5 --ads off --start game --autoplay "$@"; }
# Waits until the game `pid` holds its data folder's lock: a loaded machine can take many seconds
# to start a game, so up to a minute. Fails when the game ended first or never took it.
wait_held() {
  for _ in $(seq 1200); do
    [ -e "$1/hoophop.lock" ] && ! flock -n "$1/hoophop.lock" true && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}
item() { printf '%s _|_ %s _|_ %s\n_|_\n' "$@"; }

# A save file too large to be a save: read by nobody, written over by nobody.
mkdir -p "$dir/big"
truncate -s 17M "$dir/big/GameData.txt"
before=$(sha256sum <"$dir/big/GameData.txt")
game --data-dir "$dir/big" --seconds 40 >/dev/null 2>"$dir/big.err" || fail "large save: exit $?"
[ "$(sha256sum <"$dir/big/GameData.txt")" = "$before" ] || fail "the large save was written over"
grep -q 'cannot read .*GameData.txt (larger than 16 MB)' "$dir/big.err" || fail "no line names the large file"
# The same for a save the game may not read (root reads everything, so only for others).
if [ "$(id -u)" -ne 0 ]; then
  mkdir -p "$dir/locked"
  item Int32 GiftIndex 2 >"$dir/locked/GameData.txt"
  echo 'highScore=7' >"$dir/locked/prefs.txt"
  chmod 000 "$dir/locked/GameData.txt" "$dir/locked/prefs.txt"
  game --data-dir "$dir/locked" --seconds 40 >/dev/null 2>"$dir/locked.err" || fail "unreadable save: exit $?"
  chmod 600 "$dir/locked/GameData.txt" "$dir/locked/prefs.txt"
  [ "$(cat "$dir/locked/GameData.txt")" = "$(item Int32 GiftIndex 2)" ] || fail "the unreadable save was replaced"
  [ "$(cat "$dir/locked/prefs.txt")" = "highScore=7" ] || fail "the unreadable preferences were replaced"
fi

# One bad byte in the name: the game over replaces the record, the old file is kept beside it.
mkdir -p "$dir/damaged"
{
  item Player Player "$(printf '{"playerName":"Ann\xff","playerIcon":2,"playerWhistle":135,"playerBallIndex":0,"playerWins":7}')"
  item Int32 GiftIndex 2
  item Int32 ToDay 5 # the day already counted: a new day would start the gifts again
} >"$dir/damaged/GameData.txt"
game --data-dir "$dir/damaged" --date 2026-01-05 --seconds 120 >/dev/null 2>"$dir/damaged.err" || fail "damaged save: exit $?"
grep -aq "$(printf 'Ann\xff')" "$dir/damaged/GameData.txt.damaged" || fail "the damaged record was not kept beside the save"
grep -aq "$(printf 'Ann\xff')" "$dir/damaged/GameData.txt" && fail "the damaged record is still the saved one"
grep -aq 'could not be read (Player)' "$dir/damaged.err" || fail "the log does not name the damaged key"
grep -q 'GiftIndex _|_ 2' "$dir/damaged/GameData.txt" || fail "the readable items were lost"
# ... and so were the fields of the damaged record that still read.
grep -aq '"playerIcon":2,"playerWhistle":1[3-9][0-9],' "$dir/damaged/GameData.txt" || fail "the damaged record's whistles were reset: $(grep -a Player "$dir/damaged/GameData.txt")"
grep -aq '"playerWins":7' "$dir/damaged/GameData.txt" || fail "the damaged record's wins were reset"
grep -aq "\"playerName\":\"Ann$(printf '\xef\xbf\xbd')\"" "$dir/damaged/GameData.txt" || fail "the damaged name was not cleaned and kept"

# Two copies on one folder: the second says so and stops.
mkdir -p "$dir/shared"
# The binary itself, not the shell function, goes to the background: killing a backgrounded
# function's subshell would leave the game running on.
"$bin" --headless --seed 5 --ads off --start game --autoplay --data-dir "$dir/shared" --seconds 1000000 \
  >/dev/null 2>&1 &
holder=$!
wait_held "$dir/shared" $holder || fail "the first copy never held the lock"
game --data-dir "$dir/shared" --seconds 5 >/dev/null 2>"$dir/shared.err"
status=$?
kill $holder; wait $holder 2>/dev/null
[ $status -eq 2 ] || fail "a second copy on one folder exited $status"
[ "$(wc -l <"$dir/shared.err")" -eq 1 ] && grep -q 'in use' "$dir/shared.err" || fail "second copy said: $(cat "$dir/shared.err")"
ls "$dir/shared" | grep -q '\.tmp\.' && fail "temporaries left in the folder"

# A --data-dir that is a file, or lies under one: status 2 and one line.
touch "$dir/plain"
for bad in "$dir/plain" "$dir/plain/sub"; do
  game --data-dir "$bad" --seconds 1 >/dev/null 2>"$dir/bad.err"
  status=$?
  [ $status -eq 2 ] || fail "--data-dir $bad exited $status"
  [ "$(wc -l <"$dir/bad.err")" -eq 1 ] || fail "--data-dir $bad said: $(cat "$dir/bad.err")"
done
# A folder where nothing can be written still plays, and says that progress is not saved.
mkdir -p "$dir/nowrite/GameData.txt" "$dir/nowrite/hoophop.lock"
game --data-dir "$dir/nowrite" --seconds 40 >/dev/null 2>"$dir/nowrite.err" || fail "unwritable folder: exit $?"
grep -q 'progress is not saved this run' "$dir/nowrite.err" || fail "unwritable folder not reported"

# An empty --data-dir (a script's unset variable) is a bad option, not the player's own save.
game --data-dir '' --seconds 1 >/dev/null 2>"$dir/empty.err"
status=$?
[ $status -eq 2 ] || fail "--data-dir '' exited $status"
[ "$(wc -l <"$dir/empty.err")" -eq 1 ] || fail "--data-dir '' said: $(cat "$dir/empty.err")"
# XDG_DATA_HOME set but empty, or relative, counts as unset: the save goes under the home folder.
for xdg in '' 'rel/data'; do
  rm -rf "$dir/home" "$dir/rel"
  mkdir -p "$dir/home"
  (cd "$dir" && HOME="$dir/home" XDG_DATA_HOME=$xdg game --seconds 1 >/dev/null 2>&1) || fail "XDG_DATA_HOME='$xdg': exit $?"
  [ -e "$dir/home/.local/share/HoopHop/HoopHop/hoophop.lock" ] || fail "XDG_DATA_HOME='$xdg': not under the home folder"
  [ ! -e "$dir/rel" ] || fail "XDG_DATA_HOME='$xdg': save put under the working folder"
done
# No home folder to be had: the game plays, says so, and drops nothing where it was started.
mkdir -p "$dir/cwd"
(cd "$dir/cwd" && HOME=/proc/no-home XDG_DATA_HOME= game --seconds 2 >/dev/null 2>"$dir/nohome.err") || fail "no home: exit $?"
grep -q 'progress is not saved this run' "$dir/nohome.err" || fail "no home: not said"
[ -z "$(ls -A "$dir/cwd")" ] || fail "no home: files left in the working folder: $(ls -A "$dir/cwd")"

# SIGTERM ends a headless run cleanly, through the same save as closing the window.
mkdir -p "$dir/term"
item Player Player '{"playerName":"Cy","playerIcon":0,"playerWhistle":50,"playerBallIndex":0,"playerWins":0}' >"$dir/term/GameData.txt"
"$bin" --headless --seed 5 --ads off --start game --autoplay --data-dir "$dir/term" --seconds 1000000 \
  --summary >"$dir/term.out" 2>/dev/null &
pid=$!
wait_held "$dir/term" $pid || fail "SIGTERM: the game never started"
sleep 2
kill -TERM $pid
wait $pid
status=$?
[ $status -eq 0 ] || fail "SIGTERM: exit $status"
tail -n 1 "$dir/term.out" | grep -q '"frames"' || fail "SIGTERM: no summary"
grep -q 'GameInfo' "$dir/term/GameData.txt" || fail "SIGTERM: the run was not saved"

# Counters at the 32-bit limit stay there instead of turning negative.
mkdir -p "$dir/max"
max=2147483647
{
  item Player Player "{\"playerName\":\"Max\",\"playerIcon\":0,\"playerWhistle\":$max,\"playerBallIndex\":0,\"playerWins\":0}"
  item GameInfoModel GameInfo "{\"totalScore\":$max,\"totalPlayTimes\":$max,\"totalClick\":$max,\"totalWhistle\":$max,\"totalPrefectShoot\":$max,\"singleScore\":0}"
} >"$dir/max/GameData.txt"
game --data-dir "$dir/max" --seconds 120 >/dev/null 2>&1 || fail "counters at the limit: exit $?"
python3 - "$dir/max/GameData.txt" <<'PY' || fail "counters after a game at the limit"
import json, sys
items = {}
for piece in open(sys.argv[1], encoding="utf-8").read().split("\n_|_\n"):
    parts = piece.split(" _|_ ")
    if len(parts) == 3:
        items[parts[1]] = parts[2]
info = json.loads(items["GameInfo"])
for key in ("totalScore", "totalPlayTimes", "totalClick", "totalWhistle", "totalPrefectShoot"):
    assert info[key] == 2147483647, (key, info[key])
assert json.loads(items["Player"])["playerWhistle"] == 2147483647, items["Player"]
PY

# Closing the window mid-round keeps the balance as shown (SIGTERM closes an SDL window).
mkdir -p "$dir/close"
item Player Player '{"playerName":"Bo","playerIcon":0,"playerWhistle":100,"playerBallIndex":0,"playerWins":0}' >"$dir/close/GameData.txt"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --data-dir "$dir/close" --seed 5 --start game --autoplay \
  --size 360x640 --summary >"$dir/close.out" 2>/dev/null &
pid=$!
wait_held "$dir/close" $pid || fail "closed window: the game never started"
sleep 2
kill -TERM $pid
wait $pid || fail "closed window: exit $?"
python3 - "$dir/close/GameData.txt" "$(tail -n 1 "$dir/close.out")" <<'PY' || fail "closing the window lost the round"
import json, sys
items = {}
for piece in open(sys.argv[1], encoding="utf-8").read().split("\n_|_\n"):
    parts = piece.split(" _|_ ")
    if len(parts) == 3:
        items[parts[1]] = parts[2]
shown = json.loads(sys.argv[2])["whistles"]
saved = json.loads(items["Player"])["playerWhistle"]
assert saved == shown and saved >= 100, (saved, shown)
# Only the close writes the statistics in a run that started in the game (how far the bot got
# by then depends on the machine's speed).
assert "GameInfo" in items, items
PY
echo ok
