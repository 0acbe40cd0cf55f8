#!/usr/bin/env bash
# Installs what the ARM64 build and its test run need, on top of scripts/install-deps.sh: Debian's
# aarch64 cross compiler (with its own C and C++ libraries), user-mode emulation, GoogleTest's
# sources, the tools that unpack and prepare source packages, and deb-src entries for the
# configured mirror (scripts/build-arm64-deps.sh builds the target's libraries from them).
# Idempotent and asks nothing.
set -euo pipefail

packages=(g++-aarch64-linux-gnu qemu-user googletest dpkg-dev tcl)
bash "$(dirname "$0")/apt-install.sh" --sources install-arm64-deps "${packages[@]}"
