#!/usr/bin/env bash
# Installs what the ARM64 build and its test run need, on top of scripts/install-deps.sh: Debian's
# aarch64 cross compiler (with its own C and C++ libraries), user-mode emulation, GoogleTest's
# sources, the tools that unpack and prepare source packages, and deb-src entries for the
# configured mirror (scripts/build-arm64-deps.sh builds the target's libraries from them).
# Idempotent and asks nothing.
set -euo pipefail

packages=(g++-aarch64-linux-gnu qemu-user googletest dpkg-dev tcl)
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
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ $src_changed -eq 1 ]; then
  $sudo apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-arm64-deps: installing ${missing[*]}"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
