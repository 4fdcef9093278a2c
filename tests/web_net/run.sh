#!/usr/bin/env bash
# The browser's back ends of sound and HTTP in headless chromium. Builds two test pages with em++:
# the HTTP page is served from one origin and the real name server and a misbehaving helper from
# others, and checks that answers, the cap, the deadline and every failure come out as on the
# desktop; the sound page runs the OpenAL back end on Web Audio, once with sound allowed from
# the start and once held until the first tap.
# Exits 77 (skipped) where em++, chromium or the pinned puppeteer-core are not installed.
#   run.sh PATH/TO/hoophop_nameserver
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
nameserver=$1
puppeteer_json=${HOOPHOP_PUPPETEER_JSON:-$root/tests/web/node_modules/puppeteer-core/package.json}
for need in em++ node python3 /usr/bin/chromium; do
  command -v "$need" >/dev/null || { echo "skipped: $need is not installed"; exit 77; }
done
[ -f "$puppeteer_json" ] || { echo "skipped: run scripts/setup for puppeteer-core"; exit 77; }

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
. "$root/scripts/emxx.sh"
page() { # OUTPUT SOURCES... -- LINK FLAGS...
  local out=$1 objects=() src
  shift
  # Each source compiled on its own, which ccache keeps, then linked.
  while [ "$1" != "--" ]; do
    src=$1 && shift
    objects+=("$dir/${out%.html}-$(basename "${src%.cpp}").o")
    "${emxx[@]}" -std=c++20 -O1 -I"$root" -Wno-deprecated-experimental-coroutine -c "$src" \
      -o "${objects[-1]}" >"$dir/build.log" 2>&1 || fail "$src does not build: $(tail -20 "$dir/build.log")"
  done
  shift
  em++ -O1 -sMINIFY_HTML=0 --shell-file "$here/shell.html" -o "$dir/$out" "${objects[@]}" "$@" \
    >"$dir/build.log" 2>&1 || fail "$out does not build: $(tail -20 "$dir/build.log")"
}
page http.html "$here/http_page_web.cpp" "$root/engine/http.cpp" "$root/engine/http_web.cpp" \
  -- -sFETCH=1
page sound.html "$here/audio_page_web.cpp" "$root/engine/audio_openal.cpp" \
  "$root/engine/log.cpp" -- -lopenal

"$nameserver" --port 0 >"$dir/names.log" 2>&1 &
pids+=($!)
python3 "$here/servers.py" "$dir" >"$dir/servers.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  grep -q '^listening on' "$dir/names.log" && [ -s "$dir/servers.log" ] && break
  sleep 0.05
done
names=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$dir/names.log")
read -r page helper closed <"$dir/servers.log"
[ -n "$names" ] || fail "name server did not start: $(cat "$dir/names.log")"
[ -n "${closed:-}" ] || fail "test servers did not start: $(cat "$dir/servers.log")"

status=0
for url in "http.html?$names,$helper,$closed" sound.html "sound.html?gesture"; do
  echo "== $url"
  node "$here/run.mjs" "http://127.0.0.1:$page/$url" "$puppeteer_json" || status=1
done
exit $status
