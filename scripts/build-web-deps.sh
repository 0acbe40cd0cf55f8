#!/usr/bin/env bash
# Builds the libraries the browser build links, from Debian's source packages, with emscripten:
# SDL2, FreeType, SDL2_ttf, SDL2_mixer (static, no threads) and SQLite's amalgamation, into
# build/web-deps/prefix. Idempotent: a library already built is skipped (its stamp file).
# Nothing is downloaded but Debian's source packages; emscripten's own ports are never used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD/build/web-deps
src=$root/src
prefix=$root/prefix
jobs=${JOBS:-3}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# emcc puts its old built-in SDL 1 headers first unless told not to: SDL2's must win
export EMCC_CFLAGS="-sUSE_SDL=0"
mkdir -p "$src" "$prefix/lib" "$prefix/include"

for tool in emcc emcmake emmake tclsh dpkg-source; do
  command -v "$tool" >/dev/null || { echo "build-web-deps: $tool is missing (run scripts/install-web-deps.sh)"; exit 1; }
done

# The source tree of a Debian source package, unpacked once under $src
source_tree() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pkg" >/dev/null 2>&1) ||
      { echo "build-web-deps: apt-get source $pkg failed (is deb-src enabled? scripts/install-web-deps.sh does it)" >&2; exit 1; }
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

# emcmake configure + build + install of a CMake project into $prefix
cmake_build() {
  local name=$1 dir=$2; shift 2
  local out=$root/build-$name
  emcmake cmake -S "$dir" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH "$@" >"$root/$name.log" 2>&1 &&
    cmake --build "$out" -j "$jobs" >>"$root/$name.log" 2>&1 &&
    cmake --install "$out" >>"$root/$name.log" 2>&1 ||
    { echo "build-web-deps: $name failed; see $root/$name.log"; tail -n 20 "$root/$name.log"; exit 1; }
}

step() {   # step NAME: true when NAME still has to be built
  [ -f "$root/$1.done" ] && return 1
  echo "build-web-deps: building $1"
  return 0
}
done_step() { touch "$root/$1.done"; }

if step sdl2; then
  cmake_build sdl2 "$(source_tree libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
  done_step sdl2
fi

if step freetype; then
  cmake_build freetype "$(source_tree freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  done_step freetype
fi

if step sdl2_ttf; then
  cmake_build sdl2_ttf "$(source_tree libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  done_step sdl2_ttf
fi

if step sdl2_mixer; then
  # Plain WAV only: the game's sounds are made in code, so no codec library is needed
  cmake_build sdl2_mixer "$(source_tree libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
  done_step sdl2_mixer
fi

if step sqlite; then
  # The amalgamation is generated from the full tree by the host's compiler (and tclsh), then
  # compiled alone by emcc
  dir=$(source_tree sqlite3)
  gen=$root/build-sqlite-amalgamation
  mkdir -p "$gen"
  (cd "$gen" && "$dir/configure" --disable-tcl >"$root/sqlite.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$root/sqlite.log" 2>&1) ||
    { echo "build-web-deps: sqlite amalgamation failed; see $root/sqlite.log"; exit 1; }
  emcc -O2 -c "$gen/sqlite3.c" -o "$gen/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 >>"$root/sqlite.log" 2>&1
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$gen/sqlite3.o"
  cp "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$prefix/include/"
  done_step sqlite
fi

# The header-only libraries come from Debian's -dev packages (scripts/install-deps.sh), linked
# into the prefix so the browser build never sees the host's /usr/include
for h in spdlog fmt nlohmann glm; do
  [ -e "/usr/include/$h" ] || { echo "build-web-deps: /usr/include/$h is missing (run scripts/install-deps.sh)"; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
