#!/usr/bin/env bash
# Installs the build into a scratch folder and checks what a desktop reads
# there: the desktop entry and the metainfo pass their validators, agree on
# the program's names, the metainfo's screenshots are the README's, and the
# icon theme has the icon at every size; the web process extension is where
# the installed program looks for it; and the licence, the changes and the
# manual page are where Debian looks for them.
# Usage: installed_files.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share
id=org.norvex.Explorer
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml

fail() { echo "FAIL: $*" >&2; status=1; }
status=0
# A PNG's width and height: after the 8-byte signature, the IHDR chunk has
# them big-endian.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'; }

desktop-file-validate "$desktop" || fail "desktop entry does not validate"
# Pedantic, to see every hint; any warning or error fails it. Offline: the
# screenshots' addresses are checked against docs/ below instead.
appstreamcli validate --pedantic --no-net "$metainfo" || fail "metainfo does not validate"

key() { sed -n "s/^$1=//p" "$desktop"; }
# The program reads no command line, so the entry passes it nothing.
exec_line=$(key Exec)
[ "$exec_line" = norvex-explorer ] || fail "Exec is '$exec_line'"
[ -x "$stage/usr/bin/$exec_line" ] || fail "Exec names no installed program"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)'"
[ "$(key StartupWMClass)" = "$id" ] || fail "StartupWMClass is '$(key StartupWMClass)'"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launches another entry"

# Each screenshot is one of the README's, published under the homepage by its
# name in docs/screenshots/, at its own size; one of them is the default.
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
shots=$(grep -c '<image type="source"' "$metainfo" || true)
[ "$shots" -ge 1 ] || fail "metainfo shows no screenshot"
[ "$(grep -c '<screenshot type="default">' "$metainfo")" = 1 ] || fail "no one default screenshot"
while read -r w h url; do
  name=${url#"${homepage}screenshots/"}
  png=$source/docs/screenshots/$name
  if [ "$name" = "$url" ] || [ ! -f "$png" ]; then
    fail "screenshot $url is none of docs/screenshots/ under the homepage"
    continue
  fi
  read -r pw ph < <(png_size "$png")
  [ "$w x $h" = "$pw x $ph" ] || fail "screenshot $name is $pw x $ph, the metainfo says $w x $h"
done < <(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)">\(.*\)</image>.*|\1 \2 \3|p' "$metainfo")
[ "$(sed -n 's|.*<image type="source" width="[0-9]*" height="[0-9]*">.*</image>.*|x|p' "$metainfo" | wc -l)" = "$shots" ] ||
  fail "a screenshot's image gives no size"
[ "$(grep -c '<caption>' "$metainfo")" = "$shots" ] || fail "a screenshot has no caption"

# The program looks for the extension's folder under the folder above its own.
extension=$(cd "$stage/usr" && find . -path '*/web-process-extensions/norvex-frame-messages.so' | sed 's|^\./||')
if [ -z "$extension" ]; then
  fail "no web process extension installed"
else
  grep -qaF "/../$(dirname "$extension")" "$stage/usr/bin/norvex-explorer" ||
    fail "the program does not look for $extension under /usr"
  [ "$(find "$stage/usr/$(dirname "$extension")" -type f | wc -l)" = 1 ] ||
    fail "the web processes would load more than the extension from its folder"
fi

# Each icon a PNG of its size.
for size in 16 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$png" ]; then
    fail "no $size px icon"
    continue
  fi
  read -r signature < <(od -An -tx1 -N8 "$png" | tr -d ' ')
  read -r w h < <(png_size "$png")
  [ "$signature" = 89504e470d0a1a0a ] || fail "$size px icon is no PNG"
  [ "$w x $h" = "$size x $size" ] || fail "$size px icon is $w x $h"
done
# What Debian asks of every package: the licence in its machine-readable form,
# with the project's own text; the changes, whose latest is this version,
# released when the metainfo says; a manual page. Both compressed at most.
doc=$stage/usr/share/doc/norvex-explorer
copyright=$doc/copyright
if [ -f "$copyright" ]; then
  head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in Debian's format"
  grep -qx 'Files: \*' "$copyright" || fail "copyright covers not every file"
  # The licence's paragraph, unfolded, against LICENSE from its permission on.
  awk 'BEGIN { RS = ""; FS = "\n" } $1 == "License: Expat" {
    for (i = 2; i <= NF; i++) { line = substr($i, 2); print line == "." ? "" : line } }' "$copyright" >"$stage/licence"
  sed -n '/^Permission/,$p' "$source/LICENSE" | cmp -s - "$stage/licence" || fail "copyright's licence is not LICENSE"
else
  fail "no copyright"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -f "$doc/changelog.gz" ]; then
  gzip -t "$doc/changelog.gz" || fail "changelog.gz is no gzip file"
  top=$(zcat "$doc/changelog.gz" | head -n 1)
  [ "$top" = "norvex-explorer ($version) unstable; urgency=medium" ] || fail "the changelog starts with '$top'"
  released=$(zcat "$doc/changelog.gz" | sed -n 's/^ -- .*>  \(.*\)$/\1/p' | head -n 1)
  grep -q "<release version=\"$version\" date=\"$(date -u -d "$released" +%F)\"/>" "$metainfo" ||
    fail "the metainfo has no release $version of $released"
else
  fail "no changelog.gz"
fi
man=$stage/usr/share/man/man1/norvex-explorer.1.gz
[ -f "$man" ] || fail "no manual page"
for file in "$doc/changelog.gz" "$man"; do
  [ -f "$file" ] || continue
  # Compressed again at the best level, with no name, it is the same file.
  zcat "$file" | gzip -9n | cmp -s - "$file" || fail "$(basename "$file") is not compressed as Debian does"
done

exit $status
