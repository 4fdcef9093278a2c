#!/usr/bin/env bash
# A scripted session: a battle, then rounds of single games through the lobby with pause,
# resume, game over, replay and menu; no error line may be logged. The sanitizer pass runs it
# with more rounds; `soak.sh --print-script ROUNDS IDLE` prints the script for longer soaks.
# A failed soak keeps the run's replay (`--replay FILE` plays it again) in SOAK_REPLAYS (by
# default soak-replays/ beside the binary); SOAK_INJECT adds a script line after the first
# round, to try that path.
set -u

# One lobby round: play, pause and resume, let the clock run out (no taps, so it surely does),
# replay from the game-over panel, tap, replay from the pause panel, then back to the menu.
# $1 more seconds are spent idle on the game-over panel and again in the lobby (long soaks).
round() {
  cat <<S
click SinglePlay
wait 3
expect scene main
wait 0.5
key Back
wait 0.5
click PauseResume
wait $((20 + $1))
click GameOverReplay
wait 1
expect scene main
tap 540 1200
wait 0.4
tap 300 1100
wait 1
key Back
wait 0.5
click PauseReplay
wait 1
expect scene main
tap 800 1000
wait 0.5
key Back
wait 0.5
click PauseMenu
wait 3
expect scene lobby
wait $1
S
}

script() {
  # The battle: the idle player runs out, the rival bot settles it, the result panel leads out.
  printf 'wait 1\nexpect scene main\nwait 40\nclick battleResultPanel/Card/GameOverMenu\nwait 3\nexpect scene lobby\n'
  # The lobby's first visit shows the parents' note over everything.
  printf 'click Host/Notice/Card/OK\nwait 0.5\n'
  for ((i = 0; i < $1; i++)); do
    round "$2"
    [ $i = 0 ] && [ -n "${SOAK_INJECT:-}" ] && echo "$SOAK_INJECT"
  done
  echo quit
}

if [ "${1:-}" = "--print-script" ]; then
  script "${2:-1}" "${3:-0}"
  exit 0
fi

bin=$1
rounds=${2:-2}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The game keeps a failed run's replay in its data folder, which goes with $dir: it is moved out.
fail() {
  echo "FAIL: $*"
  if compgen -G "$dir/data/replays/*.jsonl" >/dev/null; then
    keep=${SOAK_REPLAYS:-$(cd "$(dirname "$bin")" && pwd)/soak-replays}
    mkdir -p "$keep"
    for f in "$dir"/data/replays/*.jsonl; do
      cp "$f" "$keep/" && echo "replay kept: $keep/$(basename "$f") (play it with --replay)"
    done
  fi
  exit 1
}
script "$rounds" 0 >"$dir/soak.txt"
# Every ball owned from the start: a long session would otherwise earn one (20 games played,
# 1000 taps) and its announcement would cover the lobby's buttons at a round the script cannot
# know. Unlocking has tests of its own.
mkdir -p "$dir/data"
for ((i = 0; i < 32; i++)); do printf 'BallModel _|_ BALL_%d _|_ {"status":1}\n_|_\n' "$i"; done \
  >"$dir/data/GameData.txt"
"$bin" --headless --data-dir "$dir/data" --seed 6 --ads off --start battle --script "$dir/soak.txt" \
  --summary >"$dir/out" 2>"$dir/err" || fail "soak exited $?: $(tail -3 "$dir/err")"
if grep -q '^\[error\]' "$dir/err"; then fail "soak logged: $(grep '^\[error\]' "$dir/err" | head -3)"; fi
python3 - "$dir" "$rounds" <<'PY' || fail "save file after the soak"
import sys
d, rounds = sys.argv[1], int(sys.argv[2])
save = open(d + "/data/GameData.txt").read()
# The battle and each round's game over are counted; games left through the pause menu are not.
assert '"totalPvPTimes":1,' in save and '"totalPlayTimes":%d,' % (rounds + 1) in save, save
PY
echo "ok ($rounds rounds)"
