#!/usr/bin/env bash
# Installs the build into a scratch folder and checks what a desktop reads
# there: the desktop entry and the metainfo pass their validators, agree on
# the program's names, and the icon theme has the icon at every size; and the
# web process extension is where the installed program looks for it.
# Usage: installed_files.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
share=$stage/usr/share
id=org.norvex.Explorer
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml

fail() { echo "FAIL: $*" >&2; status=1; }
status=0

desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" || fail "metainfo does not validate"

key() { sed -n "s/^$1=//p" "$desktop"; }
# The program reads no command line, so the entry passes it nothing.
exec_line=$(key Exec)
[ "$exec_line" = norvex-explorer ] || fail "Exec is '$exec_line'"
[ -x "$stage/usr/bin/$exec_line" ] || fail "Exec names no installed program"
[ "$(key Icon)" = "$id" ] || fail "Icon is '$(key Icon)'"
[ "$(key StartupWMClass)" = "$id" ] || fail "StartupWMClass is '$(key StartupWMClass)'"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo launches another entry"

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

# PNG: 8-byte signature, then the IHDR chunk with width and height big-endian.
for size in 16 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x${size}/apps/$id.png
  if [ ! -f "$png" ]; then
    fail "no $size px icon"
    continue
  fi
  read -r signature < <(od -An -tx1 -N8 "$png" | tr -d ' ')
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$signature" = 89504e470d0a1a0a ] || fail "$size px icon is no PNG"
  [ "$w x $h" = "$size x $size" ] || fail "$size px icon is $w x $h"
done
exit $status
