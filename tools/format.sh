#!/usr/bin/env bash
# Formats every C++ file of the tree, tools/pictures included, in the house
# style of .clang-format; tables laid out by hand are fenced off there.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/install-packages.sh" clang-format
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i
