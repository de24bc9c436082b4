#!/usr/bin/env bash
# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-sanitize/. Only leaks inside system libraries are suppressed, each
# with its reason in tests/lsan.supp. Arguments go to ctest, as with test.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export NORVEX_BUILD_DIR=$root/build-sanitize
export NORVEX_CMAKE_OPTIONS=-DNORVEX_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
# Orca hears nothing from a sanitized build after its first start in a test
# process (each of its later tests then fails, every time, on Debian 12): the
# screen reader's test runs in the normal suite, this one checks memory.
exec "$root/tools/test.sh" -E '^screen-reader$' "$@"
