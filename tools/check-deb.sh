#!/usr/bin/env bash
# Builds the .deb and proves it on a clean Debian 12 and a clean Debian 13:
# for each, a fresh debootstrap root from this machine's Debian mirror,
# `apt-get install ./the.deb` there, then the program started there on a
# virtual display until its window shows, printing nothing on the way; then
# that release's lintian on the package, which fails the check at any error
# and shows its warnings and hints.
# Needs root and the mirror; it takes a while, so CI does not run it.
# Usage: check-deb.sh [OUTPUT_DIR]   (the .deb is copied there when given)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/tools/lib/debian.sh"
[ "$(id -u)" = 0 ] || { echo "check-deb.sh: run it as root (debootstrap, chroot)" >&2; exit 1; }

# The tools of this check, beside what setup.sh installs: dpkg-shlibdeps and
# file for CPack, debootstrap for the clean root.
need=()
for p in debootstrap dpkg-dev file; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if ((${#need[@]})); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
fi

# About 1 GiB a release goes here; TMPDIR moves it.
work=$(mktemp -d -t norvex-deb.XXXXXX)
# Every mount below lives in a mount namespace of its own and goes with it,
# so removing the folder cannot reach into the machine's /dev or /proc.
trap 'rm -rf "$work"' EXIT

"$root/tools/setup.sh" "$work/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
(cd "$work/build" && cpack -G DEB >/dev/null)
debs=("$work"/build/norvex-explorer_*.deb)
deb=${debs[0]}
echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends
if [ -n "${1:-}" ]; then
  mkdir -p "$1"
  cp "$deb" "$1/"
fi

# Proves the package in a fresh root of RELEASE.
check_on() {
  local release=$1 archives mirror system
  archives=$(debian_archives "$release")
  mirror=$(awk -v r="$release" '$2 == r { print $1; exit }' <<<"$archives")
  [ -n "$mirror" ] || { echo "check-deb.sh: no Debian archive in the apt sources" >&2; exit 1; }
  echo "== debootstrap $release from $mirror"
  system=$work/$release
  debootstrap --variant=minbase "$release" "$system" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }
  sed 's/^/deb /' <<<"$archives" >"$system/etc/apt/sources.list"
  cp "$deb" "$system/srv/"

  echo "== apt-get install $(basename "$deb") there"
  # The display, window and session tools of the check itself (a desktop's
  # session bus and accessibility bus among them), beside the package. Of
  # the recommended packages only the package's own, as apt installs them by
  # default; those of its libraries stay out, so its dependencies have to suffice.
  IFS=', ' read -ra recommends <<<"$(dpkg-deb --field "$deb" Recommends)"
  in_root "$system" apt-get update -q
  in_root "$system" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/srv/$(basename "$deb")" "${recommends[@]}" xvfb xauth xdotool dbus at-spi2-core

  echo "== starting norvex-explorer"
  # No network in there: the program's start address is outside this machine
  # and must not even be looked up. Its window shows all the same.
  cat >"$system/srv/start.sh" <<'EOF'
norvex-explorer 2>"$HOME/messages" &
pid=$!
if timeout 120 xdotool search --sync --name '^Norvex Explorer$' >/dev/null && kill -0 "$pid"; then
  echo "the window of norvex-explorer appeared"
  status=0
else
  echo "no window of norvex-explorer; its messages:" >&2
  cat "$HOME/messages" >&2
  status=1
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
# A start that shows the window says nothing on the way.
if [ "$status" = 0 ] && [ -s "$HOME/messages" ]; then
  echo "norvex-explorer printed at its start:" >&2
  cat "$HOME/messages" >&2
  status=1
fi
exit $status
EOF
  in_root "$system" --net xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- sh /srv/start.sh

  # Only now: what lintian brings along must not help the package start.
  # Run as nobody, as lintian asks not to be run as root.
  echo "== lintian $(basename "$deb") on $release"
  in_root "$system" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends lintian \
    >"$work/lintian-install.log" 2>&1 || { tail -n 30 "$work/lintian-install.log" >&2; exit 1; }
  in_root "$system" runuser -u nobody -- env HOME=/tmp lintian --fail-on error --display-info --pedantic \
    "/srv/$(basename "$deb")"
}

for release in bookworm trixie; do
  check_on "$release"
done
