#!/usr/bin/env bash
# Recorded runs play again exactly: a game tapped by hand in a real window (under Xvfb, with
# xdotool's clicks at a person's pace), a scripted game, a battle, a lobby search answered by the
# name server (replayed with the server gone) and a level of each challenge kind all replay
# headless with every hash and the summary equal. A tap moved five frames later is caught at
# the first hash after it, and a broken replay is refused.
set -u
bin=$1
nameserver="$(dirname "$bin")/hoophop_nameserver"
dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Replays $1 headless; its summary must be the recorded run's ($2: a file with that run's output)
# and every hash recorded must have been checked.
replays_equal() {
  local rec=$1 recorded_out=$2 name=$3
  "$bin" --headless --replay "$rec" --summary >"$dir/$name.replay.out" 2>"$dir/$name.replay.err" ||
    fail "$name: replay exited $?: $(grep '^replay' "$dir/$name.replay.err" | head -3)"
  python3 - "$rec" "$recorded_out" "$dir/$name.replay.out" "$dir/$name.replay.err" "$name" <<'PY' ||
import json, re, sys
rec, recorded, replayed, err, name = sys.argv[1:]
def summary(path):
    s = json.loads(open(path).read().strip().splitlines()[-1])
    s.pop("frameCpuUs")
    return s
a, b = summary(recorded), summary(replayed)
assert a == b, (a, b)
hashes = sum(1 for line in open(rec) if '"hash"' in line)
m = re.search(r"replay: (\d+) frames in ([\d.]+) s, (\d+) hashes checked, all equal", open(err).read())
assert m and int(m.group(3)) == hashes and hashes > 0, (m and m.group(0), hashes)
size = sum(len(l) for l in open(rec, "rb"))
minutes = int(m.group(1)) / 3600
print("%s: %d frames, %d hashes equal, %.1f KB a minute, replayed in %.2f s" %
      (name, int(m.group(1)), hashes, size / 1024 / minutes, float(m.group(2))))
PY
    fail "$name: the replay differs"
}

# A game played by a script at a person's pace, its taps where a finger would put them.
cat >"$dir/taps.txt" <<'S'
wait 1.2
tap 540 1200
wait 0.45
tap 610 1350
wait 0.62
tap 500 1100
wait 0.38
tap 540 1250
wait 0.9
tap 430 1400
wait 0.51
tap 560 1180
wait 0.7
tap 540 1300
wait 0.44
tap 600 1220
wait 2
quit
S
"$bin" --headless --data-dir "$dir/taps" --seed 4 --start game --script "$dir/taps.txt" \
  --record "$dir/taps.jsonl" --summary >"$dir/taps.out" 2>"$dir/taps.err" ||
  fail "taps: $(tail -3 "$dir/taps.err")"
replays_equal "$dir/taps.jsonl" "$dir/taps.out" "scripted game"

# One of those taps five frames later: the first hash after it differs, and it is named.
python3 - "$dir/taps.jsonl" "$dir/moved.jsonl" >"$dir/moved.frame" <<'PY' || fail "cannot move a tap"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
head = [l for l in lines if "f" not in l]
events = [l for l in lines if "f" in l and "end" not in l]
end = [l for l in lines if "end" in l]
downs = [i for i, e in enumerate(events) if "down" in e]
i = downs[3]
moved = events[i]["f"]
for e in events[i:i + 2]:  # the press and its release
    assert "down" in e or "up" in e
    e["f"] += 5
events.sort(key=lambda e: e["f"])  # stable: everything else keeps its order
with open(sys.argv[2], "w") as out:
    for l in head + events + end:
        out.write(json.dumps(l) + "\n")
print(moved)
PY
moved=$(cat "$dir/moved.frame")
"$bin" --headless --replay "$dir/moved.jsonl" >"$dir/moved.out" 2>"$dir/moved.err"
rc=$?
[ $rc = 1 ] || fail "a moved tap: exit $rc, not 1"
first=$(sed -n 's/^replay: the world differs at frame \([0-9]*\) .*/\1/p' "$dir/moved.err")
[ -n "$first" ] || fail "a moved tap: no differing frame named: $(tail -3 "$dir/moved.err")"
# the hash checked first after the tap's new frame, not any later one
[ "$first" -gt "$moved" ] && [ "$first" -le $((moved + 5 + 60)) ] ||
  fail "a moved tap at frame $moved was first seen at frame $first"
echo "moved tap: frame $moved, first differing hash at frame $first"

# A battle, the bot against the rival; its taps and its draws replay.
"$bin" --headless --data-dir "$dir/battle" --seed 2 --start battle --autoplay --seconds 60 \
  --record "$dir/battle.jsonl" --summary >"$dir/battle.out" 2>"$dir/battle.err" ||
  fail "battle: $(tail -3 "$dir/battle.err")"
replays_equal "$dir/battle.jsonl" "$dir/battle.out" "battle"

# A level of each challenge kind: score in time, perfect shots, whistles that move, the line.
for level in 1 3 4 5; do
  "$bin" --headless --data-dir "$dir/c$level" --seed 3 --start challenge=$level --autoplay \
    --seconds 25 --record "$dir/c$level.jsonl" --summary >"$dir/c$level.out" 2>"$dir/c$level.err" ||
    fail "challenge $level: $(tail -3 "$dir/c$level.err")"
  replays_equal "$dir/c$level.jsonl" "$dir/c$level.out" "challenge $level ($(python3 -c \
    'import json,sys; print(json.loads(open(sys.argv[1]).read().splitlines()[-1])["kind"])' "$dir/c$level.out"))"
done

# A level nobody plays runs out; the save-me's video is watched to the end and continues it:
# the host's answer is in the recording, and the replay's host gives the same at the same frame.
cat >"$dir/video.txt" <<'S'
wait 0.5
click PlayGame
wait 31
expect visible saveMePanel
click saveMePanel/Card/ChallengeSaveMeOk
wait 6
expect hidden saveMePanel
wait 2
quit
S
"$bin" --headless --data-dir "$dir/video" --seed 3 --start challenge=1 --script "$dir/video.txt" \
  --record "$dir/video.jsonl" --summary >"$dir/video.out" 2>"$dir/video.err" ||
  fail "video: $(tail -3 "$dir/video.err")"
grep -q '"method":"VideoRewardResult"' "$dir/video.jsonl" || fail "the video's result is not recorded"
replays_equal "$dir/video.jsonl" "$dir/video.out" "challenge save-me video"
# The same answer a frame late in the file: the replay names the frame where they part.
python3 - "$dir/video.jsonl" "$dir/video-late.jsonl" <<'PY' || fail "cannot move the answer"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
head = [l for l in lines if "f" not in l]
events = [l for l in lines if "f" in l and "end" not in l]
end = [l for l in lines if "end" in l]
for e in events:
    if "host" in e:
        e["f"] += 1
events.sort(key=lambda e: e["f"])
with open(sys.argv[2], "w") as out:
    for l in head + events + end:
        out.write(json.dumps(l) + "\n")
PY
"$bin" --headless --replay "$dir/video-late.jsonl" >/dev/null 2>"$dir/video-late.err"
[ $? = 1 ] && grep -q "^replay: the host's answer differs at frame" "$dir/video-late.err" ||
  fail "a late host answer: $(grep '^replay' "$dir/video-late.err")"

# The lobby's search, answered by the name server; the replay then runs with the server gone.
printf 'Server Sam\n' >"$dir/names.txt"
"$nameserver" --port 0 --names "$dir/names.txt" >"$dir/server.log" 2>&1 &
server=$!
pids+=("$server")
for _ in $(seq 100); do grep -q '^listening on' "$dir/server.log" && break; sleep 0.05; done
port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/server.log")
[ -n "$port" ] || fail "name server did not start: $(cat "$dir/server.log")"
cat >"$dir/profile.txt" <<'S'
wait 1
click Notice/Card/OK
wait 0.5
click PvP
wait 0.5
click playerName
type Mia
click Icon3
click SelectPlayerCompleted
wait 0.5
quit
S
"$bin" --headless --data-dir "$dir/lobby" --date 2026-05-01 --seed 3 --script "$dir/profile.txt" \
  >/dev/null 2>"$dir/profile.err" || fail "profile: $(tail -3 "$dir/profile.err")"
sed -i 's/"playerWhistle":[0-9]*/"playerWhistle":7/' "$dir/lobby/GameData.txt"
cat >"$dir/search.txt" <<'S'
wait 0.5
click PvP
wait 0.5
click StartMatch
wait 4.5
expect text matchPlayer/Card/Playe2/Text Server Sam
wait 8
expect scene main
expect text BattleMode/Player2/Name Server Sam
wait 3
quit
S
"$bin" --headless --data-dir "$dir/lobby" --date 2026-05-01 --seed 3 --ads off \
  --script "$dir/search.txt" --name-service "127.0.0.1:$port" --record "$dir/lobby.jsonl" \
  --summary >"$dir/lobby.out" 2>"$dir/lobby.err" || fail "search: $(tail -3 "$dir/lobby.err")"
grep -q '"http":0,.*"status":200' "$dir/lobby.jsonl" || fail "the name service's answer is not recorded"
kill "$server" && wait "$server" 2>/dev/null
replays_equal "$dir/lobby.jsonl" "$dir/lobby.out" "lobby search"

# A game tapped by hand in a real window, at a person's pace.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$dir/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$dir/display")"
  SDL_AUDIODRIVER=dummy "$bin" --data-dir "$dir/window" --seed 5 --start game --window 540x960 \
    --seconds 14 --record "$dir/window.jsonl" --summary >"$dir/window.out" 2>"$dir/window.err" &
  game=$!
  pids+=("$game")
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Hoop Hop" 2>/dev/null | head -1)
  [ -n "$wid" ] || fail "no game window on $DISPLAY"
  sleep 2
  for pause in 0.42 0.55 0.37 0.8 0.46 0.61 0.39 0.7 0.5 0.44 0.66 0.48; do
    xdotool mousemove --window "$wid" $((230 + RANDOM % 80)) $((560 + RANDOM % 120)) click 1
    sleep "$pause"
  done
  wait "$game" || fail "window game exited $?: $(tail -3 "$dir/window.err")"
  taps=$(grep -c '"down"' "$dir/window.jsonl")
  [ "$taps" -ge 8 ] || fail "the window recorded $taps presses of 12 clicks"
  replays_equal "$dir/window.jsonl" "$dir/window.out" "window game ($taps clicks)"
else
  echo "window game: skipped (no Xvfb or xdotool; scripts/setup installs them)"
fi

# A failure injected into the soak (an expectation that cannot hold) leaves a replay that
# reproduces it: the same failure at the same frame, every hash on the way equal.
SOAK_INJECT="expect scene challenge" SOAK_REPLAYS="$dir/kept" \
  bash "$(dirname "$0")/soak.sh" "$bin" 1 >"$dir/soak.out" 2>&1 && fail "the injected failure passed"
kept=$(sed -n 's/^replay kept: \(.*\) (play it with --replay)$/\1/p' "$dir/soak.out" | head -1)
[ -f "$kept" ] || fail "the failed soak kept no replay: $(tail -3 "$dir/soak.out")"
"$bin" --headless --replay "$kept" >/dev/null 2>"$dir/kept.err"
rc=$?
[ $rc = 1 ] || fail "the soak's replay exited $rc, not 1 as the soak did"
grep -q "^hoophop: script line [0-9]*: expected scene challenge, found lobby" "$dir/kept.err" &&
  grep -q "hashes checked, all equal" "$dir/kept.err" &&
  grep -q "^replay: the recorded run ended with status 1: script line [0-9]*: expected scene chal" \
    "$dir/kept.err" ||
  fail "the soak's replay did not reproduce it: $(grep '^replay\|^hoophop' "$dir/kept.err")"
echo "injected soak failure: reproduced ($(grep -o '[0-9]* frames' "$dir/kept.err"))"

# An engine error line keeps the replay too, named in the log's last line; the last five stay.
printf 'wait 0.2\nscreenshot %s/no/such/folder/shot.png\nwait 0.2\nquit\n' "$dir" >"$dir/error.txt"
for i in 1 2 3 4 5 6; do
  "$bin" --headless --data-dir "$dir/errors" --seed $i --start game --script "$dir/error.txt" \
    >/dev/null 2>"$dir/error.err" || fail "error run: $(tail -3 "$dir/error.err")"
done
last=$(tail -1 "$dir/errors/hoophop.log")
case "$last" in *"Replay of this run kept in $dir/errors/replays/replay-"*.jsonl) ;;
  *) fail "the log's last line names no replay: $last" ;; esac
[ "$(ls "$dir/errors/replays" | wc -l)" = 5 ] || fail "kept: $(ls "$dir/errors/replays")"
[ -f "${last##* kept in }" ] || fail "the replay named is not there: $last"
"$bin" --headless --replay "${last##* kept in }" >/dev/null 2>"$dir/error.replay.err" ||
  fail "the error run's replay: $(grep '^replay' "$dir/error.replay.err")"
grep -q '^replay: the recorded run ended with status 0: Cannot write the screenshot' \
  "$dir/error.replay.err" || fail "no reason told: $(grep '^replay' "$dir/error.replay.err")"

# A run that a sanitizer stops keeps its replay too (the sanitizer's builds only): an allocation
# too big for the limit set here stops it while it writes its screenshot, after 300 frames.
# The limit's options replace the sanitizer run's own, so this report goes to stderr and to no
# report file; both sanitizers' options are replaced, as they share where their reports go.
if grep -q __asan_init "$bin" 2>/dev/null; then
  ASAN_OPTIONS=max_allocation_size_mb=7:allocator_may_return_null=0:detect_leaks=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    "$bin" --headless --data-dir "$dir/died" --seed 3 --start game --autoplay --seconds 5 \
    --screenshot "$dir/died.png" >/dev/null 2>"$dir/died.err" && fail "the sanitizer did not stop the run"
  died=$(sed -n 's/^\[info\] Replay of this run kept in \(.*\)$/\1/p' "$dir/died.err")
  [ -f "$died" ] || fail "the stopped run kept no replay: $(grep -m3 'SUMMARY\|Replay' "$dir/died.err")"
  "$bin" --headless --replay "$died" 2>"$dir/died.replay.err" >/dev/null &&
    grep -q '^replay: 300 frames in .* 5 hashes checked, all equal' "$dir/died.replay.err" ||
    fail "the stopped run's replay: $(grep '^replay' "$dir/died.replay.err")"
  echo "a run stopped by the sanitizer: its replay kept and replayed"
fi

# A replay is outside input: a broken one is refused with the line and the reason.
printf '{"replay":1,"version":"x"}\n' >"$dir/broken.jsonl"
"$bin" --headless --replay "$dir/broken.jsonl" >/dev/null 2>"$dir/broken.err"
rc=$?
[ $rc = 2 ] && grep -q 'line 1: no "size"' "$dir/broken.err" ||
  fail "a broken replay: exit $rc, $(cat "$dir/broken.err")"
echo ok
