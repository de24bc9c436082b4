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
  libgtest-dev libsoup-3.0-dev libicu-dev xvfb xauth openssl xdotool
  dbus dbus-x11 at-spi2-core python3-pyatspi orca
  desktop-file-utils appstream locales ca-certificates
)

"$root/tools/install-packages.sh" "${packages[@]}"
# A Spanish locale, under which the toolkit's and the engine's own texts are
# read in Spanish even where the user's locale is C (app/spanish.cpp).
if ! locale -a | grep -qx 'es_ES.utf8'; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  $sudo sed -i 's/^# *\(es_ES.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  $sudo locale-gen
fi
[ "${1:-}" != --packages-only ] || exit 0

build=${1:-$root/build}
shift $(($# ? 1 : 0))
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
