#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, on a virtual display and a
# session bus of its own when there are none.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/setup.sh"
cd "$root/build"
run=(ctest --output-on-failure "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
# The accessibility tests talk to AT-SPI over a session bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  run=(dbus-run-session -- "${run[@]}")
fi
exec "${run[@]}"
