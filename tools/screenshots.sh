#!/usr/bin/env bash
# Takes the README's screenshots of both layouts, on a virtual display of its
# own, into docs/screenshots/. The window shows two pages served from
# loopback by tools/screenshot/, since the program itself starts on an
# outside address.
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
  NORVEX_SCREENSHOT_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

out=$root/docs/screenshots
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The engine's cookies and cache go here, not among the user's own.
export XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_CONFIG_HOME=$scratch/config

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
