#!/usr/bin/env bash
# `make play`: the game in a window where there is a display; otherwise a headless bot run that
# prints its progress and writes screenshots to out/
set -euo pipefail
build="${1:-build/default}"
bin="$build/app/velmoro"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  exec "$bin"
fi
# Three stages: the run, the result panels, the trade after the first and the card pack after the
# third, each pictured once it is on screen (out/shots, emptied first)
rm -rf out/shots
mkdir -p out
echo "play: no display; a headless bot run of three stages with screenshots in out/shots/"
exec "$bin" --headless --bot --stages 3 --screenshots out/shots --data-dir out/save --fresh
