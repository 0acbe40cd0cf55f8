#!/usr/bin/env bash
# `make play`: the game in a window where there is a display; otherwise a headless bot run that
# prints its progress and writes screenshots to out/
set -euo pipefail
build="${1:-build/default}"
bin="$build/app/velmoro"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec "$bin"
fi
mkdir -p out
echo "play: no display; a headless bot run with screenshots in out/"
exec "$bin" --headless --bot --stages 1 --screenshots out --data-dir out/save --fresh
