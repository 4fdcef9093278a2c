#!/usr/bin/env bash
# The layout audit walks every screen state at one shape (all the shapes CI checks when none is
# given) and must find nothing: each finding is printed, and the summary comes last.
set -u
bin=$(realpath "$1")
shift
sizes=("$@")
((${#sizes[@]})) || sizes=(1080x2520 1080x2400 1080x1920 1080x1620 1536x2048 1920x1080 360x640)
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for size in "${sizes[@]}"; do
  "$bin" --audit --size "$size" --data-dir "$dir/$size" >"$dir/out" 2>"$dir/err"
  status=$?
  last=$(tail -n 1 "$dir/out")
  [[ "$last" =~ ^audit:\ ([0-9]+)\ states,\ ([0-9]+)\ findings$ ]] ||
    fail "$size: no summary line (status $status): $(tail -3 "$dir/err")"
  states=${BASH_REMATCH[1]} findings=${BASH_REMATCH[2]}
  ((states > 0)) || fail "$size: no state walked"
  lines=$(($(wc -l <"$dir/out") - 1))
  ((lines == findings)) || fail "$size: $findings findings counted, $lines printed"
  if ((findings > 0)); then
    head -n -1 "$dir/out"
    fail "$size: $findings findings in $states states (status $status)"
  fi
  ((status == 0)) || fail "$size: no findings, status $status"
  echo "$size: $(grep -o 'took .*' "$dir/err"), $states states, no findings"
done
