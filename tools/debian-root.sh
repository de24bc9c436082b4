#!/usr/bin/env bash
# Makes, or brings up to date, a Debian root of RELEASE with the project's
# packages in it (setup.sh --packages-only run inside), for building and
# testing there: debootstrap from this machine's configured Debian mirror into
# a cache folder outside the clone, kept between runs, so that a later run only
# updates it. Prints the root's path last. Needs root and the mirror.
# Usage: debian-root.sh RELEASE   (bookworm, trixie, ...)
# NORVEX_ROOTS chooses the cache folder (default /var/cache/norvex-explorer/roots).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/debian.sh"
release=${1:?usage: debian-root.sh RELEASE}
[ "$(id -u)" = 0 ] || { echo "debian-root.sh: run it as root (debootstrap, chroot)" >&2; exit 1; }
"$root/tools/install-packages.sh" debootstrap

cache=${NORVEX_ROOTS:-/var/cache/norvex-explorer/roots}
system=$cache/$release
mkdir -p "$cache"
# One run at a time changes a root; test-in-root.sh holds it shared meanwhile.
exec 9>"$cache/$release.lock"
flock 9

archives=$(debian_archives "$release")
mirror=$(awk -v r="$release" '$2 == r { print $1; exit }' <<<"$archives")
[ -n "$mirror" ] || { echo "debian-root.sh: no Debian archive in the apt sources" >&2; exit 1; }
# A root whose making was cut short is made again: the mark is its last step.
if [ ! -e "$system/.norvex-made" ]; then
  rm -rf "$system"
  echo "== debootstrap $release from $mirror" >&2
  log=$(mktemp)
  debootstrap --variant=minbase "$release" "$system" "$mirror" >"$log" 2>&1 ||
    { tail -n 30 "$log" >&2; rm -f "$log"; exit 1; }
  rm -f "$log"
  touch "$system/.norvex-made"
fi
sed 's/^/deb /' <<<"$archives" >"$system/etc/apt/sources.list"

echo "== bringing the $release root up to date" >&2
in_root "$system" --bind "$root" env DEBIAN_FRONTEND=noninteractive sh -c '
  apt-get update -q && apt-get dist-upgrade -y -q && "$1/tools/setup.sh" --packages-only && apt-get clean
' sh "$root" >&2
echo "$system"
