#!/usr/bin/env bash
# Builds the .deb and proves it on a clean Debian 12: a fresh debootstrap root
# from this machine's Debian mirror, `apt-get install ./the.deb` there, then
# the program started there on a virtual display until its window shows.
# Needs root and the mirror; it takes a while, so CI does not run it.
# Usage: check-deb.sh [OUTPUT_DIR]   (the .deb is copied there when given)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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

# About 1 GiB goes here; TMPDIR moves it.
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

# The Debian archives that apt here uses for bookworm, its updates and its
# security fixes, as "URI SUITE COMPONENTS..." lines, from one-line or deb822
# sources; the package is built against their newest libraries.
archives=$(
  {
    grep -hE '^deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/\[[^]]*\]//' | awk '{ $1 = ""; print }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          uris = ""; suites = ""; components = ""; deb = 0
          for (i = 1; i <= NF; i++) {
            line = $i
            if (line ~ /^Types:/ && line ~ /[ \t]deb([ \t]|$)/) deb = 1
            if (line ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", line); uris = line }
            if (line ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", line); suites = line }
            if (line ~ /^Components:/) { sub(/^Components:[ \t]*/, "", line); components = line }
          }
          if (!deb) next
          n = split(uris, u, /[ \t]+/); m = split(suites, s, /[ \t]+/)
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++) print u[i], s[j], components
        }' "$f"
    done
  } | awk '$2 ~ /^bookworm(-updates|-security)?$/'
)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$archives")
[ -n "$mirror" ] || { echo "check-deb.sh: no bookworm archive in the apt sources" >&2; exit 1; }
echo "== debootstrap bookworm from $mirror"
system=$work/system
debootstrap --variant=minbase bookworm "$system" "$mirror" >"$work/debootstrap.log" 2>&1 ||
  { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }
sed 's/^/deb /' <<<"$archives" >"$system/etc/apt/sources.list"

cp "$deb" "$system/srv/"
# Runs a command in the new system: `in_system [--net] COMMAND...`, --net
# for a network namespace of its own, with nothing in it.
in_system() {
  local net=()
  if [ "$1" = --net ]; then
    net=(--net)
    shift
  fi
  unshare --mount "${net[@]}" --fork sh -c '
    system=$1; shift
    # The root a mount point of its own, as on a real system: the sandbox of
    # the engine makes the mounts under it private, which a plain folder fails.
    mount --bind "$system" "$system"
    mount -t proc proc "$system/proc"
    mount --bind /dev "$system/dev"
    mount -t sysfs sysfs "$system/sys"
    mount -t tmpfs tmpfs "$system/tmp"
    exec chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' sh "$system" "$@"
}

echo "== apt-get install $(basename "$deb") there"
# The display and window tools of the check itself, beside the package. Of
# the recommended packages only the package's own, as apt installs them by
# default; those of its libraries stay out, so its dependencies have to suffice.
IFS=', ' read -ra recommends <<<"$(dpkg-deb --field "$deb" Recommends)"
in_system apt-get update -q
in_system env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "/srv/$(basename "$deb")" "${recommends[@]}" xvfb xauth xdotool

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
exit $status
EOF
in_system --net xvfb-run -a -s "-screen 0 1280x1024x24" sh /srv/start.sh
