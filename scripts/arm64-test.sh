#!/usr/bin/env bash
# `make arm64-test`: the ARM64 build's test suite under user-mode emulation (ctest starts every test
# binary through the toolchain's emulator), then one seeded bot game on both processors: the
# desktop build and the ARM64 build must end with the same figures and the same store.
set -uo pipefail
arm=${1:-build/arm64}
host=${2:-build/default}
jobs=${3:-2}
cd "$(dirname "$0")/.."

# ARM64_TESTS="a_tests b_tests": only those binaries' tests (the others may not be built)
labels=""
if [ -n "${ARM64_TESTS:-}" ]; then labels="^($(echo $ARM64_TESTS | tr ' ' '|'))\$"; fi
TEST_LABELS=$labels bash scripts/test-summary.sh "$arm" "$jobs" || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
play() {   # play NAME COMMAND...: three stages of the seeded bot game, its figures and its store
  local name=$1; shift
  "$@" --headless --bot --seed 7 --stages 3 --fresh --data-dir "$work/$name" --stats-file "$work/$name.stats" \
    --log-level off >"$work/$name.out" 2>&1 &&
    "$host/app/velmoro" save dump --data-dir "$work/$name" >"$work/$name.store" 2>&1 ||
    { echo "arm64-test: the $name game failed:"; cat "$work/$name.out"; exit 1; }
}
play desktop "$host/app/velmoro"
play arm64 qemu-aarch64 -L /usr/aarch64-linux-gnu "$arm/app/velmoro"
same=1
cmp -s "$work/desktop.stats" "$work/arm64.stats" || { echo "arm64-test: the stage figures differ:"; diff "$work/desktop.stats" "$work/arm64.stats" | cut -c1-200 | head -n 20; same=0; }
cmp -s "$work/desktop.store" "$work/arm64.store" || { echo "arm64-test: the stores differ:"; diff "$work/desktop.store" "$work/arm64.store" | cut -c1-200 | head -n 20; same=0; }
[ $same -eq 1 ] || exit 1
echo "arm64-test: the seeded game ends with the same figures and store on both processors"
