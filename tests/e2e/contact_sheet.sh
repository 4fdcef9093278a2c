#!/usr/bin/env bash
# The contact-sheet tool writes one PNG with every picture, and refuses bad arguments.
set -u
tool="$(dirname "$1")/hoophop_contact_sheet"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
"$tool" "$dir/sheet.png" 40 >"$dir/out" 2>&1 || fail "the tool exited $?: $(cat "$dir/out")"
head -c 8 "$dir/sheet.png" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || fail "not a PNG"
grep -q "pictures" "$dir/out" || fail "no summary: $(cat "$dir/out")"
"$tool" "$dir/x.png" 3 >/dev/null 2>&1
[ $? -eq 2 ] || fail "a cell of 3 pixels was accepted"
"$tool" >/dev/null 2>&1
[ $? -eq 2 ] || fail "no output path was accepted"
echo ok
