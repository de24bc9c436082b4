#!/bin/sh
# Redraws every picture in assets/, and the program's icons in data/icons/,
# with the generator in this folder.
# Installs what the generator needs first (Debian packages), so it also works
# on a fresh machine. The output is deterministic: running it twice gives
# byte-identical files.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

# Toolchain, drawing libraries, and the three typefaces the banners use
# (the generator refuses to run with substitutes).
packages="g++ cmake make pkg-config
libcairomm-1.16-dev libpangomm-2.48-dev libgdk-pixbuf-2.0-dev libgif-dev
fonts-blankenburg fonts-dejavu-core fonts-freefont-ttf"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "installing:$missing"
    $sudo apt-get update
    # shellcheck disable=SC2086 # the list is meant to split into words
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi

build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT INT TERM
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j2
"$build/norvex-pictures" "$root/assets" "$root/data/icons/hicolor"
