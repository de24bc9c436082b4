#!/usr/bin/env bash
# Builds and runs the whole test suite in a Debian root of RELEASE, made or
# brought up to date first by debian-root.sh: the README's test command
# (test.sh) run inside, with this clone shown at its own path there and the
# build in build-RELEASE/. Arguments after RELEASE go to ctest. Needs root.
# Usage: test-in-root.sh RELEASE [CTEST_ARG...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/debian.sh"
release=${1:?usage: test-in-root.sh RELEASE [CTEST_ARG...]}
shift
system=$("$root/tools/debian-root.sh" "$release" | tail -n 1)
# Held shared while the tests run, so that no other run updates the root
# under them; two runs may test in it at once.
exec 9>"$(dirname "$system")/$release.lock"
flock -s 9
in_root "$system" --bind "$root" env NORVEX_BUILD_DIR="$root/build-$release" "$root/tools/test.sh" "$@"
