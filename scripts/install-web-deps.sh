#!/usr/bin/env bash
# Installs what the browser build and its test need, on top of scripts/install-deps.sh:
# Debian's emscripten, chromium (for the headless page test), the tools that unpack and prepare
# source packages, and deb-src entries for the configured mirror. Idempotent.
set -euo pipefail

packages=(emscripten nodejs chromium dpkg-dev tcl python3 python3-fonttools python3-brotli)
# npm: Debian's package where the command is not there already
command -v npm >/dev/null || packages+=(npm)
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

# deb-src beside every deb entry of the configured mirror (apt-get source needs it)
src_changed=0
if [ -f /etc/apt/sources.list.d/debian.sources ] && grep -q '^Types: deb$' /etc/apt/sources.list.d/debian.sources; then
  $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
  src_changed=1
fi
if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee -a /etc/apt/sources.list >/dev/null
  src_changed=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $src_changed -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-web-deps: installing ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# playwright-core (the browser driver only; it uses Debian's chromium) for web/
cd "$(dirname "$0")/../web"
if [ ! -d node_modules/playwright-core ]; then
  echo "install-web-deps: npm install (playwright-core)"
  npm install --no-audit --no-fund --silent >/dev/null
fi
