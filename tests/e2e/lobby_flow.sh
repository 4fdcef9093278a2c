#!/usr/bin/env bash
# The lobby as a new player meets it, against the real name server: first start, the editor,
# a search that finds the server's name, the countdown and the battle; then the same with the
# server stopped and with no network; then day changes across starts with --date.
set -u
bin=$1
nameserver="$(dirname "$bin")/hoophop_nameserver"
dir=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

printf 'Server Sam\n' >"$dir/names.txt"
"$nameserver" --port 0 --names "$dir/names.txt" >"$dir/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q '^listening on' "$dir/server.log" && break; sleep 0.05; done
port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/server.log")
[ -n "$port" ] || fail "name server did not start: $(cat "$dir/server.log")"

# First start: no whistles, the cycle's countdown, and the editor before any battle.
cat >"$dir/first.txt" <<'S'
wait 1
expect scene lobby
click Notice/Card/OK   # the parents' note comes first
wait 0.5
expect text whistleCount 0
expect text challengeTime Reset after 6 days
click PvP
wait 0.5
expect visible selectPlayer
click SelectPlayerCompleted
wait 0.2
expect text MessageToast/Text The name can't be empty!
click playerName
type さくら
click Icon2
click SelectPlayerCompleted
wait 0.5
expect visible matchPlayer
expect text matchPlayer/Card/Playe1/Text さくら
click StartMatch
wait 0.3
expect text MessageToast/Text Lack of whistle.
quit
S
"$bin" --headless --data-dir "$dir/data" --date 2026-05-01 --seed 3 --script "$dir/first.txt" \
  --name-service "127.0.0.1:$port" >"$dir/out" 2>"$dir/err" || fail "first start: $(tail -3 "$dir/err")"

# A name typed and an avatar chosen, the editor closed without OK, the game closed through the
# exit dialog: nothing of it is saved.
cat >"$dir/cancel.txt" <<'S'
wait 0.5
click Notice/Card/OK
wait 0.5
click PvP
wait 0.5
click playerName
type ZedQ
click Icon6
wait 0.3
click CloseSelectPlayer
wait 0.5
key Back
wait 0.5
click Exit/Card/Yes
wait 1
S
"$bin" --headless --data-dir "$dir/cancel" --date 2026-05-01 --seed 3 --script "$dir/cancel.txt" \
  >"$dir/out" 2>"$dir/err" || fail "cancelled profile: $(tail -3 "$dir/err")"
! grep -q 'ZedQ\|"playerIcon":5' "$dir/cancel/GameData.txt" ||
  fail "the cancelled profile was saved: $(grep Player "$dir/cancel/GameData.txt")"
grep -q 'LoginDays' "$dir/cancel/GameData.txt" || fail "the cancelled-profile run saved nothing at all"

# Whistles earned meanwhile: the save gets 7.
python3 - "$dir/data/GameData.txt" <<'PY' || fail "cannot give whistles"
import sys, re
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
s2 = re.sub(r'"playerWhistle":\d+', '"playerWhistle":7', s)
assert s2 != s and "さくら" in s2, s
open(p, "w", encoding="utf-8").write(s2)
PY

# The HTTP library (Debian builds it with TLS, and loading it starts OpenSSL) comes in with the
# first request only: the game does not link it, and the search below reaches the server.
ldd "$bin" | grep -E 'libcpp-httplib|libssl|libcrypto' >"$dir/linked" && fail "linked at start: $(cat "$dir/linked")"

# Without adverts no free trial offer comes before the search.
cat >"$dir/battle.txt" <<'S'
wait 0.5
click PvP
wait 0.5
expect visible matchPlayer
click StartMatch
expect text whistleCount 2
wait 4.5
expect text matchPlayer/Card/Playe2/Text Server Sam
wait 2
expect visible battleStart
expect text battleStart/Text The game starts in 3 seconds
wait 1
expect text battleStart/Text The game starts in 2 seconds
wait 1
expect text battleStart/Text The game starts in 1 seconds
wait 1
expect text battleStart/Text The game starts in 0 seconds
wait 2.5
expect scene main
expect text BattleMode/Player2/Name Server Sam
quit
S
"$bin" --headless --data-dir "$dir/data" --date 2026-05-01 --seed 3 --ads off --script "$dir/battle.txt" \
  --name-service "127.0.0.1:$port" --host-log "$dir/host.jsonl" >"$dir/out" 2>"$dir/err" ||
  fail "battle: $(tail -3 "$dir/err")"
grep -q 'GET /v1/facebookUsers/selectRandom?userCount=1 200' "$dir/server.log" || fail "server log: $(cat "$dir/server.log")"
grep -q '"GameMode=PvP Online"' "$dir/host.jsonl" || fail "no GameMode PvP Online"

# The server stops cleanly on SIGTERM; a search then still ends in a battle, with a built-in name.
kill -TERM "$server_pid"
wait "$server_pid"; rc=$?; server_pid=""
[ "$rc" = 0 ] || fail "name server exit status $rc"
grep -q '^stopped after' "$dir/server.log" || fail "no clean stop: $(tail -2 "$dir/server.log")"
sed -i 's/expect text matchPlayer\/Card\/Playe2\/Text Server Sam/wait 1/; s/expect text BattleMode.*//; s/expect text whistleCount 2/expect text whistleCount 0/' "$dir/battle.txt"
python3 - "$dir/data/GameData.txt" <<'PY'
import sys, re
p = sys.argv[1]; s = open(p, encoding="utf-8").read()
open(p, "w", encoding="utf-8").write(re.sub(r'"playerWhistle":\d+', '"playerWhistle":5', s))
PY
"$bin" --headless --data-dir "$dir/data" --date 2026-05-01 --seed 3 --ads off --script "$dir/battle.txt" \
  --name-service "127.0.0.1:$port" >"$dir/out" 2>"$dir/err" || fail "server down: $(tail -3 "$dir/err")"
grep -q 'battlePlayer.playerName==>' "$dir/data/hoophop.log" || fail "no opponent log line"

# No network: the toast, and nothing charged.
cat >"$dir/offline.txt" <<'S'
wait 0.5
click PvP
wait 0.5
click StartMatch
wait 0.2
expect text MessageToast/Text No Network!
expect text whistleCount 0
quit
S
"$bin" --headless --data-dir "$dir/data" --network off --script "$dir/offline.txt" \
  >"$dir/out" 2>"$dir/err" || fail "offline: $(tail -3 "$dir/err")"

# Quitting while a request waits on a server that never answers: the game ends at once.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True); time.sleep(60)' >"$dir/silent.port" &
silent_pid=$!
for _ in $(seq 100); do [ -s "$dir/silent.port" ] && break; sleep 0.05; done
sed -i 's/"playerWhistle":[0-9]*/"playerWhistle":5/' "$dir/data/GameData.txt"
printf 'wait 0.5\nclick PvP\nwait 0.5\nclick StartMatch\nwait 6\nquit\n' >"$dir/quit.txt"
start=$(date +%s.%N)
"$bin" --headless --data-dir "$dir/data" --name-service "127.0.0.1:$(cat "$dir/silent.port")" \
  --script "$dir/quit.txt" >"$dir/out" 2>"$dir/err" || fail "quit while waiting: $(tail -3 "$dir/err")"
took=$(python3 -c "import sys; print(float(sys.argv[2]) - float(sys.argv[1]))" "$start" "$(date +%s.%N)")
kill "$silent_pid" 2>/dev/null
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 9 else 1)" "$took" || fail "quitting took ${took}s"

# Days across starts: the second distinct day, the fifth, the same day again, the eighth.
days="$dir/days"
mkdir -p "$days"
n=0
for d in 2026-01-10 2026-01-11 2026-01-11 2026-01-13 2026-01-20 2026-01-21 2026-01-22 2026-01-23 2026-01-30; do
  n=$((n + 1))
  "$bin" --headless --data-dir "$days" --date "$d" --seconds 0.5 --summary --host-log "$dir/host.$n.jsonl" \
    2>/dev/null | tail -n 1 >>"$dir/days.jsonl" || fail "day $d"
done
python3 - "$dir" <<'PY' || fail "days"
import json, sys, glob
d = sys.argv[1]
runs = [json.loads(l)["lobby"] for l in open(d + "/days.jsonl")]
assert [r["loginDays"] for r in runs] == [1, 2, 2, 3, 4, 5, 6, 7, 8], runs
assert [r["challengeDays"] for r in runs] == [1, 2, 2, 3, 4, 5, 6, 7, 1], runs
def calls(run, method):
    return sum(1 for l in open(f"{d}/host.{run}.jsonl")
               if json.loads(l)["kind"] == "call" and json.loads(l)["method"] == method)
tomorrow = [calls(i, "TomorrowTurnOn") for i in range(1, 10)]
five = [calls(i, "FiveDaysTurnOn") for i in range(1, 10)]
assert tomorrow == [0, 1, 0, 0, 0, 0, 0, 0, 0], tomorrow  # the second distinct day only
assert five == [0, 0, 0, 0, 0, 1, 0, 0, 0], five  # the fifth distinct day only
PY
echo ok
