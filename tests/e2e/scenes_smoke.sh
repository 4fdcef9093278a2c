#!/usr/bin/env bash
# Every scene runs headless for a few seconds without an error line, and screenshots work.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
for start in lobby game battle challenge=4 challenge=20; do
  "$bin" --headless --data-dir "$dir/$start" --seed 9 --start $start --autoplay --seconds 4 \
    --screenshot "$dir/$start.png" 2>"$dir/$start.err" >/dev/null || fail "$start exited $?"
  if grep -q '^\[error\]' "$dir/$start.err"; then fail "$start logged: $(grep '^\[error\]' "$dir/$start.err" | head -3)"; fi
  [ -s "$dir/$start.png" ] || fail "$start: no screenshot"
done
# The lobby's play button leads through the loading screen into a game.
cat >"$dir/play.txt" <<'S'
wait 0.5
expect scene lobby
click Host/Notice/Card/OK   # the parents' note of a first start covers the lobby
wait 0.3
click SinglePlay
wait 0.3
click FreeTrialClose   # ads are on: the free trial offer comes first
wait 3
expect scene main
tap 540 1200
wait 0.5
key Back
wait 1.6               # the pause brings an advert that closes after a moment
click Host/Interstitial/Close
wait 0.3
click PauseResume
quit
S
"$bin" --headless --data-dir "$dir/p" --seed 2 --script "$dir/play.txt" 2>"$dir/play.err" >/dev/null || fail "script run: $(cat "$dir/play.err")"
# A click presses like a finger: on a first start the parents' note covers the shop's button.
printf 'wait 0.5\nclick ShowShop\nquit\n' >"$dir/covered.txt"
"$bin" --headless --data-dir "$dir/c" --seed 2 --script "$dir/covered.txt" 2>"$dir/covered.err" >/dev/null
rc=$?
[ "$rc" = 2 ] || fail "a click under the note exited $rc"
grep -q '^hoophop: script line 2: ShowShop is covered by Host/Notice/' "$dir/covered.err" ||
  fail "the covered click: $(cat "$dir/covered.err")"
echo ok
