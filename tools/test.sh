#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite in a session of its own
# (tools/own-session.sh): its own virtual display, buses and home, whatever
# the desktop it is started from. Arguments go to ctest: the quick run leaves
# out the long-use tests with test.sh -LE long.
# NORVEX_BUILD_DIR and NORVEX_CMAKE_OPTIONS choose another build (test-sanitized.sh).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${NORVEX_BUILD_DIR:-$root/build}
# shellcheck disable=SC2086  # several options, split at spaces
"$root/tools/setup.sh" "$build" ${NORVEX_CMAKE_OPTIONS:-}
cd "$build"
exec "$root/tools/own-session.sh" ctest --output-on-failure "$@"
