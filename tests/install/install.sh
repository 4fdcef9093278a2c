#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what a player's system would get: the
# files, the icons' sizes, the validators of the menu entry, the store metadata and the service,
# the installed game playing from / with a fresh HOME, and that the package, the metadata and
# --version name one version.
#   install.sh BUILD_DIR VERSION APP_ID
set -u
build=$(cd "$1" && pwd) version=$2 id=$3
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
need() { command -v "$1" >/dev/null || fail "$1 is missing: run scripts/setup"; }
for tool in desktop-file-validate appstreamcli systemd-analyze dpkg-deb cpack python3; do need "$tool"; done

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || fail "install: $(tail -5 "$tmp/install.log")"
icons=()
for size in 48 64 128 256 512; do icons+=("share/icons/hicolor/${size}x${size}/apps/$id.png"); done
files=(bin/hoophop bin/hoophop_nameserver bin/hoophop_nameload "share/applications/$id.desktop"
  "share/metainfo/$id.metainfo.xml" "${icons[@]}" lib/systemd/system/hoophop-nameserver.service
  etc/default/hoophop-nameserver share/doc/hoophop/README.md)
# The HTTP module the game loads with its first request, under the folder the game looks in.
module=$(cd "$prefix" && find lib* -name libhoophop_http.so 2>/dev/null | head -1)
[ -n "$module" ] || fail "not installed: libhoophop_http.so"
files+=("$module")
for f in "${files[@]}"; do [ -s "$prefix/$f" ] || fail "not installed: $f"; done

# Each icon is a PNG of its stated size, with an alpha channel for its rounded corners.
python3 - "$prefix" "${icons[@]}" <<'PY' || fail "icons"
import struct, sys
for rel in sys.argv[2:]:
    head = open(f"{sys.argv[1]}/{rel}", "rb").read(26)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", f"{rel}: not a PNG"
    w, h, depth, kind = struct.unpack(">IIBB", head[16:26])
    size = int(rel.split("/")[3].split("x")[0])
    assert (w, h, depth, kind) == (size, size, 8, 6), f"{rel}: {w}x{h}, depth {depth}, type {kind}"
PY

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the entry's icon is not $id"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  fail "appstreamcli: $(cat "$tmp/as.log")"

# The unit names the server installed here; verify also checks that it can be run.
unit=$prefix/lib/systemd/system/hoophop-nameserver.service
grep -q "^ExecStart=$prefix/bin/hoophop_nameserver " "$unit" || fail "ExecStart: $(grep ExecStart "$unit")"
grep -q "^EnvironmentFile=-$prefix/etc/default/hoophop-nameserver$" "$unit" || fail "EnvironmentFile"
SYSTEMD_LOG_LEVEL=warning systemd-analyze verify "$unit" >"$tmp/verify.log" 2>&1 ||
  fail "systemd-analyze verify: $(cat "$tmp/verify.log")"
[ -s "$tmp/verify.log" ] && fail "systemd-analyze verify warns: $(cat "$tmp/verify.log")"
systemd-analyze security --offline=yes --threshold=20 "$unit" >"$tmp/security.log" 2>&1 ||
  fail "exposure above 2.0: $(tail -1 "$tmp/security.log")"
# The settings file starts the server as the unit does.
(
  set -a
  # shellcheck disable=SC1091
  . "$prefix/etc/default/hoophop-nameserver"
  set +a
  "$prefix/bin/hoophop_nameserver" --host 127.0.0.1 --port 0 --names "$HOOPHOP_NAMESERVER_NAMES" \
    >"$tmp/ns.log" 2>&1 &
  pid=$!
  for _ in $(seq 50); do grep -q listening "$tmp/ns.log" && break; sleep 0.1; done
  kill "$pid"
  wait "$pid"
) || fail "the server with the default settings: $(cat "$tmp/ns.log")"
grep -q "^listening on 127.0.0.1:" "$tmp/ns.log" || fail "server: $(cat "$tmp/ns.log")"

# --version names the version the build was configured with, which the metadata releases.
out=$("$prefix/bin/hoophop" --version) || fail "--version exited $?"
[ "$(echo "$out" | head -1)" = "hoophop $version" ] || fail "--version said: $out"
echo "$out" | grep -Eq '^commit ([0-9a-f]{7,}|unknown)' || fail "--version names no commit: $out"
grep -q "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
  fail "the metadata's release is not $version"
"$prefix/bin/hoophop" --help | head -1 | grep -q "$version" || fail "--help does not name $version"

# The installed game plays from / with a fresh HOME and nothing else from this machine's
# session, keeps its save in that HOME's data folder, and opens nothing in the source or build
# tree (watched with strace where the machine lets it trace).
home=$tmp/home
mkdir -p "$home"
run=("$prefix/bin/hoophop" --headless --start game --autoplay --seconds 5 --summary)
# A sanitizer build keeps its report settings, so a report still lands where scripts/sanitize
# looks; LeakSanitizer cannot run under a tracer, so such a build is not traced.
clean_env=(HOME="$home" PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy)
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  [ -n "${!v:-}" ] && clean_env+=("$v=${!v}")
done
trace=()
# GCC links the sanitizers' runtime as a library, clang into the program itself.
if ldd "$prefix/bin/hoophop" | grep -q libasan || grep -qa __asan_init "$prefix/bin/hoophop"; then
  echo "a sanitizer build: the source tree check is left out"
elif command -v strace >/dev/null && strace -f -qq -o /dev/null true 2>/dev/null; then
  trace=(strace -f -qq -e "trace=open,openat,stat,newfstatat,access,execve" -o "$tmp/trace")
else
  echo "strace cannot trace here: the source tree check is left out"
fi
summary=$(cd / && env -i "${clean_env[@]}" "${trace[@]}" "${run[@]}" 2>"$tmp/game.err" | tail -1) || fail "installed game: $(tail -3 "$tmp/game.err")"
echo "$summary" | grep -q '"scene":"main"' || fail "installed game summary: $summary"
echo "$summary" | grep -Eq '"frames":(2[89][0-9]|3[0-9][0-9])' || fail "installed game frames: $summary"
data=$home/.local/share/HoopHop/HoopHop
[ -s "$data/GameData.txt" ] || fail "no save in $data: $(ls -la "$data" 2>&1)"
# Even a failed look into the tree counts: installed elsewhere, the file would not be there.
if [ ${#trace[@]} -gt 0 ] && grep -E "\"($src|$build)[/\"]" "$tmp/trace" >"$tmp/tree"; then
  fail "the installed game looked into the tree: $(head -3 "$tmp/tree")"
fi

# The package holds the same files, with its version and its Depends from the linked libraries;
# unpacked, its game runs.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) ||
  fail "cpack: $(tail -5 "$tmp/cpack.log")"
deb=$(find "$tmp/pkg" -maxdepth 1 -name "hoophop_*.deb" | head -1)
[ -n "$deb" ] || fail "cpack made no hoophop_*.deb: $(ls "$tmp/pkg")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section $(dpkg-deb -f "$deb" Section)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-ttf libsdl2-mixer libsdl2-image libbox2d libcpp-httplib fonts-dejavu-core; do
  echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib: $depends"
done
dpkg-deb -c "$deb" | awk '{print $6}' >"$tmp/contents"
for f in "${files[@]}"; do
  case $f in etc/*) want=./$f ;; *) want=./usr/$f ;; esac
  grep -qx "$want" "$tmp/contents" || fail "the package lacks $want"
done
dpkg-deb -x "$deb" "$tmp/root"
grep -q "^ExecStart=/usr/bin/hoophop_nameserver " "$tmp/root/usr/lib/systemd/system/hoophop-nameserver.service" ||
  fail "the package's unit does not name /usr/bin"
[ "$("$tmp/root/usr/bin/hoophop" --version | head -1)" = "hoophop $version" ] || fail "the package's --version"
(cd / && env -i "${clean_env[@]}" "$tmp/root/usr/bin/hoophop" --headless --start game --autoplay --seconds 1 --summary 2>/dev/null | tail -1 | grep -q '"scene":"main"') ||
  fail "the package's game does not play"
echo "ok: $(du -k "$deb" | cut -f1) KiB package"
