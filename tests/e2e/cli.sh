#!/usr/bin/env bash
# The command line: bad options exit 2 with one line; an autoplay game prints the summary.
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --size 12 >/dev/null 2>"$dir/err"; [ $? -eq 2 ] || fail "bad --size must exit 2"
[ "$(wc -l <"$dir/err")" -eq 1 ] || fail "bad option message is not one line: $(cat "$dir/err")"
"$bin" --headless --bogus >/dev/null 2>&1; [ $? -eq 2 ] || fail "unknown option must exit 2"
printf 'wait 1\nfly away\n' >"$dir/bad.txt"
"$bin" --headless --data-dir "$dir/d" --script "$dir/bad.txt" >/dev/null 2>&1; [ $? -eq 2 ] || fail "script error must exit 2"

out=$("$bin" --headless --data-dir "$dir/d" --seed 3 --start game --autoplay --seconds 30 --summary 2>/dev/null)
[ $? -eq 0 ] || fail "autoplay run failed"
last=$(printf '%s\n' "$out" | tail -n 1)
python3 - "$last" <<'PY' || fail "summary: $last"
import json, sys
s = json.loads(sys.argv[1])
for key in ("frames", "scene", "score", "aiScore", "isGameOver", "isBattleOver", "result", "whistles", "frameCpuUs"):
    assert key in s, key
assert s["frames"] == 1800 and s["scene"] == "main", s
assert set(s["frameCpuUs"]) == {"mean", "p50", "p99"}
PY
again=$("$bin" --headless --data-dir "$dir/d2" --seed 3 --start game --autoplay --seconds 30 --summary 2>/dev/null | tail -n 1)
strip() { python3 -c 'import json,sys; s=json.loads(sys.argv[1]); s.pop("frameCpuUs"); print(json.dumps(s, sort_keys=True))' "$1"; }
[ "$(strip "$last")" = "$(strip "$again")" ] || fail "same seed, different summaries: $last / $again"
echo ok
