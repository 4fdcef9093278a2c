#!/usr/bin/env bash
# A window without a sound card: the game says so in one line, before the sound library's own
# chatter could. (On a machine with a sound card no line about audio is printed at all.)
set -u
bin=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

SDL_VIDEODRIVER=dummy "$bin" --start game --seconds 1 --data-dir "$dir/d" >/dev/null 2>"$dir/err"
[ $? -eq 0 ] || fail "a windowed run without sound failed: $(cat "$dir/err")"
if grep -q "ALSA lib" "$dir/err"; then fail "the sound library printed: $(cat "$dir/err")"; fi
[ "$(grep -ci 'audio' "$dir/err")" -le 1 ] || fail "more than one line about audio: $(cat "$dir/err")"
echo ok
