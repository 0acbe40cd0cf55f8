#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's source packages, with emscripten:
# SDL2, FreeType, SDL2_ttf (static, no threads) and SQLite's amalgamation.
#
# They are built once per machine into a cache outside the clone, in a folder named by a key over
# emcc's version, each source package's version and the build flags below, so every
# clone and every CI run on the machine reuses them; build/web-deps/prefix links to the cached
# prefix. The cache is $VELMORO_WEB_CACHE, else /var/cache/velmoro-web-deps for root, else
# ${XDG_CACHE_HOME:-~/.cache}/velmoro-web-deps. Builds of the same key wait for each other (flock).
# Nothing is downloaded but Debian's source packages; emscripten's own ports are never used.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
jobs=${JOBS:-3}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# emcc puts its old built-in SDL 1 headers first unless told not to: SDL2's must win
export EMCC_CFLAGS="-sUSE_SDL=0"

for tool in emcc emcmake tclsh dpkg-source apt-get flock sha256sum; do
  command -v "$tool" >/dev/null || { echo "build-web-deps: $tool is missing (run scripts/install-web-deps.sh)"; exit 1; }
done

me=build-web-deps
installer=scripts/install-web-deps.sh
link_dir=build/web-deps
source "$repo/scripts/deps-cache.sh"
deps_cache velmoro-web-deps "${VELMORO_WEB_CACHE:-}"

# What the libraries are built with. A change here, or to how they are built (then raise the
# revision), gives a new cache key
revision=2
# Optimised for size: a phone downloads and compiles every byte of them
common_flags=(-DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_SHARED_LIBS=OFF)
# The page has no joysticks, haptics, sensors or battery to ask
sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
            -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF)
freetype_flags=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
sdl2_ttf_flags=(-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF)
# FreeType's module list (only what the game's TrueType fonts need): its text is part of the key
freetype_modules=$repo/web/freetype-modules.h
# SQLite without what the store never asks of it (each of these leaves the SQL grammar as it is)
sqlite_flags=(-Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0
              -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK
              -DSQLITE_OMIT_JSON -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_DECLTYPE
              -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_DESERIALIZE
              -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_UNTESTABLE -DSQLITE_MAX_EXPR_DEPTH=0)

packages=(libsdl2 freetype libsdl2-ttf sqlite3)
emcc_version=$(emcc --version | sed -n 1p)
versions=$emcc_version
for p in "${packages[@]}"; do versions+=$'\n'$(source_version "$p"); done
# SDL2's answers file is not part of the key: it only holds what SDL2's configure finds itself
answers=$repo/web/sdl2-configure-answers.cmake
key=$(printf '%s\n' "$versions" "revision $revision" "$EMCC_CFLAGS" "${common_flags[*]}" "${sdl2_flags[*]}" \
        "${freetype_flags[*]}" "$(cat "$freetype_modules")" "${sdl2_ttf_flags[*]}" "${sqlite_flags[*]}" | sha256sum | cut -c1-16)
deps_open "$key"
printf '%s\n' "$versions" >"$root/versions.txt"
started=$SECONDS


# emcmake configure + build + install of a CMake project into $prefix
cmake_build() {
  local name=$1 dir=$2; shift 2
  local out=$root/build-$name
  emcmake cmake -S "$dir" -B "$out" "${common_flags[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH "$@" >"$root/$name.log" 2>&1 &&
    cmake --build "$out" -j "$jobs" >>"$root/$name.log" 2>&1 &&
    cmake --install "$out" >>"$root/$name.log" 2>&1 ||
    { echo "build-web-deps: $name failed; see $root/$name.log"; tail -n 20 "$root/$name.log"; exit 1; }
}


build_sdl2() {
  step sdl2 || return 0
  # SDL2's configure runs a few hundred compile checks one after another, each a slow emcc start.
  # web/sdl2-configure-answers.cmake holds their results for the SDL2 and emcc versions its first
  # line names, and is given only to those; each build writes the answers it found beside its
  # prefix (copy that file to web/ when either version moves)
  local dir seed=() tag
  dir=$(source_tree libsdl2)
  tag="# for $(source_version libsdl2) / $emcc_version"
  if [ -f "$answers" ] && [ "$(head -n1 "$answers")" = "$tag" ]; then
    seed=(-C "$answers")
    echo "build-web-deps: SDL2's configure is given its answers ($answers)"
  fi
  cmake_build sdl2 "$dir" "${seed[@]}" "${sdl2_flags[@]}"
  { echo "$tag"
    echo "# The results of SDL2's configure checks under emscripten (scripts/build-web-deps.sh)"
    sed -n -E 's/^((HAVE|LIBC_HAS|LIBC_IS|COMPILER_SUPPORTS|HAS)_[A-Za-z0-9_]*):INTERNAL=(.*)$/set(\1 "\3" CACHE INTERNAL "")/p' \
      "$root/build-sdl2/CMakeCache.txt"
  } >"$root/sdl2-configure-answers.cmake"
  done_step sdl2
}

build_freetype() {
  step freetype || return 0
  local dir
  dir=$(source_tree freetype)
  cp "$freetype_modules" "$dir/include/freetype/config/ftmodule.h"
  cmake_build freetype "$dir" "${freetype_flags[@]}"
  done_step freetype
}

build_sdl2_ttf() {
  step sdl2_ttf || return 0
  cmake_build sdl2_ttf "$(source_tree libsdl2-ttf)" "${sdl2_ttf_flags[@]}"
  done_step sdl2_ttf
}

build_sqlite() {
  step sqlite || return 0
  # The amalgamation is generated from the full tree by the host's compiler (and tclsh), then
  # compiled alone by emcc
  local gen
  gen=$(sqlite_amalgamation)
  emcc "${sqlite_flags[@]}" -c "$gen/sqlite3.c" -o "$gen/sqlite3.o" >>"$root/sqlite.log" 2>&1
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$gen/sqlite3.o"
  cp "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$prefix/include/"
  done_step sqlite
}

# apt-get source unpacks one package at a time (it locks nothing, but keep the output apart)
for p in "${packages[@]}"; do source_tree "$p" >/dev/null; done

# SDL2's configure is the long pole: FreeType and SQLite build beside it, SDL2_ttf after both
build_sdl2 & sdl2_job=$!
{ build_freetype && build_sqlite; } & other_job=$!
ok=1
wait $sdl2_job || ok=0
wait $other_job || ok=0
[ $ok -eq 1 ] || { echo "build-web-deps: a library failed to build"; exit 1; }
build_sdl2_ttf

# The header-only libraries come from Debian's -dev packages (scripts/install-deps.sh), linked
# into the prefix so the browser build never sees the host's /usr/include
for h in spdlog fmt nlohmann glm; do
  [ -e "/usr/include/$h" ] || { echo "build-web-deps: /usr/include/$h is missing (run scripts/install-deps.sh)"; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
# The sources and build trees are not needed again; the logs stay beside the prefix
rm -rf "$src" "$root"/build-*
touch "$root/complete"
link_prefix
echo "build-web-deps: libraries built in $((SECONDS - started)) s into $root"
