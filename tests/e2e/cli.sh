#!/usr/bin/env bash
# The command line: bad options exit 2 with one line; an autoplay game prints the summary.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --size 12 >/dev/null 2>"$dir/err"; [ $? -eq 2 ] || fail "bad --size must exit 2"
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "bad option message is not one line: $(cat "$dir/err")"
grep -q '^hoophop: --size must be WxH between 64 and 8192' "$dir/err" || fail "the --size line: $(cat "$dir/err")"
"$bin" --help >"$dir/help" || fail "--help exited $?"
grep -q -- '--size .*between 64 and 8192' "$dir/help" && grep -q 'Escape is Back' "$dir/help" ||
  fail "--help: $(cat "$dir/help")"
"$bin" --headless --bogus >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown option must exit 2"
printf 'wait 1\nfly away\n' >"$dir/bad.txt"
"$bin" --headless --data-dir "$dir/d" --script "$dir/bad.txt" >/dev/null 2>&1; [ $? -eq 2 ] || fail "script error must exit 2"

# Every bad value is refused with status 2 and one plain line.
for args in "--seconds nan" "--seconds -1" "--seconds inf" "--seconds 0" "--seconds 1e999" \
  "--seed -1" "--seed 18446744073709551616" "--seed 12x" \
  "--name-service localhost" "--name-service :80" "--name-service host:0" "--name-service host:65536" \
  "--name-service a/b:80" "--name-service host:80x"; do
  # shellcheck disable=SC2086
  "$bin" --headless --data-dir "$dir/d" $args --seconds 1 >/dev/null 2>"$dir/err"
  status=$?
  [ $status -eq 2 ] || fail "$args exited $status"
  [ "$(wc -l <"$dir/err")" -eq 1 ] && [ "$(wc -c <"$dir/err")" -lt 120 ] || fail "$args said: $(cat "$dir/err")"
done
"$bin" --headless --data-dir "$dir/d" --seed 18446744073709551615 --name-service 127.0.0.1:8080 --seconds 0.5 \
  >/dev/null 2>&1 || fail "good values were refused"
# Scripts: a wait or a tap must be a finite number; a failed script still shuts down in full.
for bad in "wait inf" "wait nan" "wait -1" "tap inf 3" "tap 4 nan"; do
  printf '%s\n' "$bad" >"$dir/bad.txt"
  "$bin" --headless --data-dir "$dir/d" --script "$dir/bad.txt" >/dev/null 2>"$dir/err"
  status=$?
  [ $status -eq 2 ] || fail "'$bad' exited $status"
  grep -q '^hoophop: script line 1' "$dir/err" || fail "'$bad' said: $(cat "$dir/err")"
  grep -q 'exits with status 2' "$dir/err" || fail "'$bad' left without the usual shutdown"
done
"$bin" --headless --data-dir "$dir/d" --script "$dir/absent.txt" >/dev/null 2>"$dir/err"
[ $? -eq 2 ] && grep -q 'exits with status 2' "$dir/err" || fail "a missing script: $(cat "$dir/err")"

out=$("$bin" --headless --data-dir "$dir/d" --seed 3 --start game --autoplay --seconds 30 --summary 2>/dev/null)
[ $? -eq 0 ] || fail "autoplay run failed"
last=$(printf '%s\n' "$out" | tail -n 1)
python3 - "$last" <<'PY' || fail "summary: $last"
import json, sys
s = json.loads(sys.argv[1])
for key in ("frames", "scene", "score", "aiScore", "isGameOver", "isBattleOver", "result", "whistles", "frameCpuUs"):
    assert key in s, key
assert s["frames"] == 1800 and s["scene"] == "main", s
assert set(s["frameCpuUs"]) == {"mean", "p50", "p99", "max"}
PY
again=$("$bin" --headless --data-dir "$dir/d2" --seed 3 --start game --autoplay --seconds 30 --summary 2>/dev/null | tail -n 1)
strip() { python3 -c 'import json,sys; s=json.loads(sys.argv[1]); s.pop("frameCpuUs"); print(json.dumps(s, sort_keys=True))' "$1"; }
[ "$(strip "$last")" = "$(strip "$again")" ] || fail "same seed, different summaries: $last / $again"
echo ok
