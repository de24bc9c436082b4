#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite, on a virtual display and a
# session bus of its own when there are none. Arguments go to ctest: the
# quick run leaves out the long-use tests with test.sh -LE long.
# NORVEX_BUILD_DIR and NORVEX_CMAKE_OPTIONS choose another build (test-sanitized.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${NORVEX_BUILD_DIR:-$root/build}
# shellcheck disable=SC2086  # several options, split at spaces
"$root/tools/setup.sh" "$build" ${NORVEX_CMAKE_OPTIONS:-}
cd "$build"
run=(ctest --output-on-failure "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
# The accessibility tests talk to AT-SPI over a session bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  run=(dbus-run-session -- "${run[@]}")
fi
exec "${run[@]}"
