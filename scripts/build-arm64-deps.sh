#!/usr/bin/env bash
# Builds the libraries the ARM64 build links, from Debian's source packages, with the aarch64
# cross compiler: SDL2, FreeType, SDL2_ttf, SDL2_image (PNG only), SQLite's amalgamation and
# GoogleTest, all static, into a prefix for arm64/toolchain.cmake.
#
# Why not Debian's arm64 -dev packages: their Multi-Arch libraries must be the very version of the
# host's own, so on a machine a few security updates behind the mirror, installing them upgrades
# the host's libc, zlib, OpenSSL and some thirty more packages under everything else running.
# The cross compiler's own libc (libc6-dev-arm64-cross) needs none of that.
#
# Built once per machine into a cache outside the clone, in a folder named by a key over the cross
# compiler's version, each source package's version and the flags below, so every clone and every
# CI run on the machine reuses them; build/arm64-deps/prefix links to the cached prefix. The cache
# is $VELMORO_ARM64_CACHE, else /var/cache/velmoro-arm64-deps for root, else
# ${XDG_CACHE_HOME:-~/.cache}/velmoro-arm64-deps. Builds of the same key wait for each other (flock).
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
jobs=${JOBS:-3}
toolchain=$repo/arm64/toolchain.cmake

for tool in aarch64-linux-gnu-g++ qemu-aarch64 tclsh dpkg-source apt-get flock sha256sum; do
  command -v "$tool" >/dev/null || { echo "build-arm64-deps: $tool is missing (run scripts/install-arm64-deps.sh)"; exit 1; }
done
[ -f /usr/src/googletest/CMakeLists.txt ] || { echo "build-arm64-deps: no /usr/src/googletest (run scripts/install-arm64-deps.sh)"; exit 1; }

me=build-arm64-deps
installer=scripts/install-arm64-deps.sh
link_dir=build/arm64-deps
source "$repo/scripts/deps-cache.sh"
deps_cache velmoro-arm64-deps "${VELMORO_ARM64_CACHE:-}"

# What the libraries are built with. A change here, or to how they are built (then raise the
# revision), gives a new cache key
revision=1
common_flags=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
# No window system, GL or sound server libraries exist for the target here: SDL2 gets its dummy and
# offscreen video and its dummy and disk audio, which is what the tests and the headless game use
sdl2_flags=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF
            -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_ALSA=OFF -DSDL_PULSEAUDIO=OFF
            -DSDL_PIPEWIRE=OFF -DSDL_JACK=OFF -DSDL_SNDIO=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF
            -DSDL_LIBSAMPLERATE=OFF)
freetype_flags=(-DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
sdl2_ttf_flags=(-DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF)
# PNG read through the built-in decoder and written through the built-in encoder: no libpng
sdl2_image_flags=(-DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF
                  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
                  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_BMP=ON)
gtest_flags=(-DINSTALL_GTEST=ON -DBUILD_GMOCK=ON)
sqlite_flags=(-O2 -fPIC -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0)

packages=(libsdl2 freetype libsdl2-ttf libsdl2-image sqlite3)
versions=$(aarch64-linux-gnu-g++ --version | sed -n 1p)
versions+=$'\n'"googletest $(dpkg-query -W -f='${Version}' googletest)"
for p in "${packages[@]}"; do versions+=$'\n'$(source_version "$p"); done
key=$(printf '%s\n' "$versions" "revision $revision" "${common_flags[*]}" "${sdl2_flags[*]}" "${freetype_flags[*]}" \
        "${sdl2_ttf_flags[*]}" "${sdl2_image_flags[*]}" "${gtest_flags[*]}" "${sqlite_flags[*]}" | sha256sum | cut -c1-16)
deps_open "$key"
printf '%s\n' "$versions" >"$root/versions.txt"
link_prefix
started=$SECONDS
# Nothing from the host's pkg-config may reach a target build (it would name amd64 libraries)
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=


# Cross configure + build + install of a CMake project into $prefix
cmake_build() {
  local name=$1 dir=$2; shift 2
  local out=$root/build-$name
  cmake -S "$dir" -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "${common_flags[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$root/$name.log" 2>&1 &&
    cmake --build "$out" -j "$jobs" >>"$root/$name.log" 2>&1 &&
    cmake --install "$out" >>"$root/$name.log" 2>&1 ||
    { echo "build-arm64-deps: $name failed; see $root/$name.log"; tail -n 20 "$root/$name.log"; exit 1; }
}


build_sdl2() {
  step sdl2 || return 0
  cmake_build sdl2 "$(source_tree libsdl2)" "${sdl2_flags[@]}"
  done_step sdl2
}

build_freetype() {
  step freetype || return 0
  cmake_build freetype "$(source_tree freetype)" "${freetype_flags[@]}"
  done_step freetype
}

build_sdl2_ttf() {
  step sdl2_ttf || return 0
  cmake_build sdl2_ttf "$(source_tree libsdl2-ttf)" "${sdl2_ttf_flags[@]}"
  done_step sdl2_ttf
}

build_sdl2_image() {
  step sdl2_image || return 0
  cmake_build sdl2_image "$(source_tree libsdl2-image)" "${sdl2_image_flags[@]}"
  done_step sdl2_image
}

build_gtest() {
  step gtest || return 0
  cmake_build gtest /usr/src/googletest "${gtest_flags[@]}"
  done_step gtest
}

build_sqlite() {
  step sqlite || return 0
  # The amalgamation is generated from the full tree by the host's compiler (and tclsh), then
  # compiled alone by the cross compiler
  local gen
  gen=$(sqlite_amalgamation)
  aarch64-linux-gnu-gcc "${sqlite_flags[@]}" -c "$gen/sqlite3.c" -o "$gen/sqlite3.o" >>"$root/sqlite.log" 2>&1
  rm -f "$prefix/lib/libsqlite3.a"
  aarch64-linux-gnu-ar rcs "$prefix/lib/libsqlite3.a" "$gen/sqlite3.o"
  cp "$gen/sqlite3.h" "$gen/sqlite3ext.h" "$prefix/include/"
  done_step sqlite
}

# apt-get source unpacks one package at a time
for p in "${packages[@]}"; do source_tree "$p" >/dev/null; done

# SDL2 first in one line, the libraries that need nothing of it in another; then those on SDL2
build_sdl2 & sdl2_job=$!
{ build_freetype && build_sqlite && build_gtest; } & other_job=$!
ok=1
wait $sdl2_job || ok=0
wait $other_job || ok=0
[ $ok -eq 1 ] || { echo "build-arm64-deps: a library failed to build"; exit 1; }
build_sdl2_ttf & ttf_job=$!
build_sdl2_image & image_job=$!
wait $ttf_job || ok=0
wait $image_job || ok=0
[ $ok -eq 1 ] || { echo "build-arm64-deps: a library failed to build"; exit 1; }

# The header-only libraries come from Debian's -dev packages (scripts/install-deps.sh), linked
# into the prefix so the target build never sees the host's /usr/include
for h in spdlog fmt nlohmann glm CLI; do
  [ -e "/usr/include/$h" ] || { echo "build-arm64-deps: /usr/include/$h is missing (run scripts/install-deps.sh)"; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done
# The sources and build trees are not needed again; the logs stay beside the prefix
rm -rf "$src" "$root"/build-*
touch "$root/complete"
echo "build-arm64-deps: libraries built in $((SECONDS - started)) s into $root"
