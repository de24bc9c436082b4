#!/usr/bin/env bash
# Sets up, builds and starts the browser.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/tools/setup.sh"
exec "$root/build/norvex-explorer"
