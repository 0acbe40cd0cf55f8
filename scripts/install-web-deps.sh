#!/usr/bin/env bash
# Installs what the browser build and its test need, on top of scripts/install-deps.sh:
# Debian's emscripten, chromium (for the headless page test), the tools that unpack and prepare
# source packages, and deb-src entries for the configured mirror. Idempotent.
set -euo pipefail

packages=(emscripten nodejs chromium dpkg-dev tcl python3 python3-fonttools python3-brotli)
# npm: Debian's package where the command is not there already
command -v npm >/dev/null || packages+=(npm)
bash "$(dirname "$0")/apt-install.sh" --sources install-web-deps "${packages[@]}"

# playwright-core (the browser driver only; it uses Debian's chromium) for web/
cd "$(dirname "$0")/../web"
if [ ! -d node_modules/playwright-core ]; then
  echo "install-web-deps: npm install (playwright-core)"
  npm install --no-audit --no-fund --silent >/dev/null
fi
