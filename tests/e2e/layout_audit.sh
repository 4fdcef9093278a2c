#!/usr/bin/env bash
# The layout audit walks every screen state at each shape CI checks and reports its findings
# in the agreed form: one line per finding, the count of states and findings last.
set -u
bin=$(realpath "$1")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for size in 1080x2520 1080x2400 1080x1920 1080x1620 1536x2048 1920x1080 360x640; do
  "$bin" --audit --size "$size" --data-dir "$dir/$size" >"$dir/out" 2>"$dir/err"
  status=$?
  last=$(tail -n 1 "$dir/out")
  [[ "$last" =~ ^audit:\ ([0-9]+)\ states,\ ([0-9]+)\ findings$ ]] ||
    fail "$size: no summary line (status $status): $(tail -3 "$dir/err")"
  states=${BASH_REMATCH[1]} findings=${BASH_REMATCH[2]}
  ((states > 0)) || fail "$size: no state walked"
  lines=$(($(wc -l <"$dir/out") - 1))
  ((lines == findings)) || fail "$size: $findings findings counted, $lines printed"
  if ((findings > 0)); then ((status == 1)) || fail "$size: $findings findings, status $status"
  else ((status == 0)) || fail "$size: no findings, status $status"; fi
  echo "$size: $(grep -o 'took .*' "$dir/err"), $findings findings"
done
