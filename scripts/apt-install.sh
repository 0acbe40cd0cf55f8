#!/usr/bin/env bash
# Installs the named Debian packages that are missing, asking nothing; with --sources first, adds
# deb-src beside every deb entry of the configured mirror (apt-get source needs it). Used by the
# install scripts of the browser and ARM64 builds:  apt-install.sh [--sources] NAME PACKAGE...
set -euo pipefail

sources=0
if [ "${1:-}" = "--sources" ]; then sources=1; shift; fi
name=$1; shift
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

src_changed=0
if [ $sources -eq 1 ]; then
  if [ -f /etc/apt/sources.list.d/debian.sources ] && grep -q '^Types: deb$' /etc/apt/sources.list.d/debian.sources; then
    $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' /etc/apt/sources.list.d/debian.sources
    src_changed=1
  fi
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list && ! grep -q '^deb-src ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee -a /etc/apt/sources.list >/dev/null
    src_changed=1
  fi
fi

missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ $src_changed -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "$name: installing ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
