#!/usr/bin/env bash
# Runs a command in the Debian root of RELEASE that debian-root.sh keeps
# (made first if there is none yet, but not brought up to date: test-in-root.sh
# does that), with this clone shown at its own path there and as the working
# folder. For trying things on another release by hand:
#   tools/in-root.sh trixie tools/setup.sh build-trixie
#   tools/in-root.sh trixie sh -c 'cd build-trixie && ../tools/own-session.sh ctest -R ui'
# Needs root.
# Usage: in-root.sh RELEASE COMMAND [ARG...]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/debian.sh"
release=${1:?usage: in-root.sh RELEASE COMMAND [ARG...]}
shift
cache=${NORVEX_ROOTS:-/var/cache/norvex-explorer/roots}
[ -e "$cache/$release/.norvex-made" ] || "$root/tools/debian-root.sh" "$release" >/dev/null
exec 9>"$cache/$release.lock"
flock -s 9
in_root "$cache/$release" --bind "$root" sh -c 'cd "$1" && shift && exec "$@"' sh "$root" "$@"
