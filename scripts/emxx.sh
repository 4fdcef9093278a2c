# Sourced by the scripts that run em++ themselves: "${emxx[@]}" ARGS... compiles through ccache
# where it is installed. ccache tells compilers apart by their file, and em++ is a script that
# runs clang, so emscripten's version and that clang's file stand in for it.
emxx=(em++)
if command -v ccache >/dev/null; then
  emxx_id=$(em++ -v 2>&1)
  emxx_clang=$(readlink -f "$(sed -n 's/^InstalledDir: //p' <<<"$emxx_id")/clang")
  if [ -f "$emxx_clang" ]; then
    CCACHE_COMPILERCHECK="string:$({ echo "$emxx_id"; stat -c '%Y %s' "$emxx_clang"; } | md5sum | cut -d' ' -f1)"
    export CCACHE_COMPILERCHECK
    emxx=(ccache em++)
  fi
fi
