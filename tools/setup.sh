#!/usr/bin/env bash
# Installs the Debian 12 or 13 packages the browser and its tests need (only
# those missing), then configures and builds in build/. Run by run.sh and test.sh.
# Usage: setup.sh [BUILD_DIR [CMAKE_OPTION...]], for builds other than build/;
#        setup.sh --packages-only, to install and build nothing.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
packages=(
  build-essential cmake ninja-build pkg-config
  libgtkmm-4.0-dev libwebkitgtk-6.0-dev libglib2.0-dev-bin libepoxy-dev
  fonts-adf-gillius fonts-noto-color-emoji
  libgtest-dev libsoup-3.0-dev xvfb xauth openssl xdotool
  dbus dbus-x11 at-spi2-core python3-pyatspi orca
  desktop-file-utils appstream
)

"$root/tools/install-packages.sh" "${packages[@]}"
[ "${1:-}" != --packages-only ] || exit 0

build=${1:-$root/build}
shift $(($# ? 1 : 0))
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
