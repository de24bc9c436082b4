#!/usr/bin/env bash
# Takes the README's screenshots of both layouts, in a session of its own
# (tools/own-session.sh), into docs/screenshots/. The window shows two pages
# served from loopback by tools/screenshot/, since the program itself starts
# on an outside address.
# Usage: screenshots.sh [BUILD_DIR]   (build/ when none; built with NORVEX_TOOLS)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}

if [ -z "${NORVEX_SCREENSHOT_DISPLAY:-}" ]; then
  "$root/tools/setup.sh" "$build" -DNORVEX_TOOLS=ON
  # import comes with imagemagick, which only this script needs.
  if ! dpkg-query -W -f='${Status}' imagemagick 2>/dev/null | grep -q "install ok installed"; then
    sudo=""
    [ "$(id -u)" = 0 ] || sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends imagemagick
  fi
  NORVEX_SCREENSHOT_DISPLAY=1 exec "$root/tools/own-session.sh" "$0" "$build"
fi

out=$root/docs/screenshots
mkdir -p "$out"
for layout in normal dividir-en-dos; do
  coproc window { exec "$build/tools/screenshot/norvex-screenshot-window" "$layout"; }
  pid=$window_PID
  if ! read -r -t 120 ready <&"${window[0]}" || [ "$ready" != listo ]; then
    echo "screenshots.sh: the $layout window never got ready" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  id=$(xdotool search --name '^Norvex Explorer$' | head -n 1)
  # Without the date chunks, the file changes only when the picture does.
  import -window "$id" -define png:exclude-chunks=date,time "$out/$layout.png"
  echo "wrote docs/screenshots/$layout.png"
  kill "$pid"
  wait "$pid" || true
done
