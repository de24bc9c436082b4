# Shell functions for the scripts that build or test in a Debian root of
# their own (debian-root.sh, test-in-root.sh, check-deb.sh). Sourced, not run.

# The Debian archives that apt here uses, turned to RELEASE: one
# "URI SUITE COMPONENTS..." line each for RELEASE, its updates and its
# security fixes, read from one-line or deb822 sources. The machine's own
# release (bookworm on bookworm) is mapped to RELEASE suite by suite.
debian_archives() {
  local release=$1 own
  own=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    grep -hE '^deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -E 's/\[[^]]*\]//' | awk '{ $1 = ""; print }'
    local f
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
  } | awk -v own="$own" -v release="$release" '
    {
      sub(/^[ \t]+/, "")
      suite = $2
      if (suite !~ ("^" own "(-updates|-security)?$")) next
      sub("^" own, release, suite)
      $2 = suite
      if (!seen[$0]++) print
    }'
}

# Runs a command in the Debian root ROOT, as root, in a mount namespace of its
# own that goes with it: `in_root ROOT [--net] [--bind DIR]... COMMAND...`.
# --net gives it a network namespace of its own, with nothing in it; each
# --bind DIR shows the machine's DIR at the same path inside.
in_root() {
  local system=$1 net=() binds=()
  shift
  while (($#)); do
    case $1 in
      --net) net=(--net) ;;
      --bind) binds+=("$2"); shift ;;
      *) break ;;
    esac
    shift
  done
  unshare --mount --propagation private "${net[@]}" --fork sh -c '
    system=$1; shift
    # The root a mount point of its own, as on a real system: the sandbox of
    # the engine makes the mounts under it private, which a plain folder fails.
    mount --bind "$system" "$system"
    mount -t proc proc "$system/proc"
    mount --bind /dev "$system/dev"
    mount -t sysfs sysfs "$system/sys"
    mount -t tmpfs tmpfs "$system/tmp"
    mount -t tmpfs tmpfs "$system/run"
    while [ "$1" != -- ]; do
      mkdir -p "$system$1"
      mount --bind "$1" "$system$1"
      shift
    done
    shift
    exec chroot "$system" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
  ' sh "$system" "${binds[@]}" -- "$@"
}
