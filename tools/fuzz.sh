#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/ and runs
# each for a bounded time: FUZZ_SECONDS (60 by default) apiece. An input that
# crashes a target is kept in build-fuzz/crashes/TARGET/ and the run fails;
# each such input belongs in the unit tests as a regression case.
# Usage: fuzz.sh [TARGET...]   (default: every target)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-fuzz
seconds=${FUZZ_SECONDS:-60}

"$root/tools/install-packages.sh" clang-14 libclang-rt-14-dev
CC=clang-14 CXX=clang++-14 "$root/tools/setup.sh" "$build" -DNORVEX_FUZZ=ON -DBUILD_TESTING=OFF

# Leaks inside the system's libraries are not ours; tests/lsan.supp says why each one is there.
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
targets=("$@")
((${#targets[@]})) || targets=(fuzz-complete-address fuzz-history-display)
failed=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  crashes=$build/crashes/$target
  mkdir -p "$corpus" "$crashes"
  run=("$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$crashes/"
       "$corpus" "$root/tests/fuzz/seeds/$target")
  # GTK needs a display; the fuzzer's leak check would count the toolkit's caches.
  if [ "$target" = fuzz-history-display ]; then
    run+=(-detect_leaks=0)
    run=("$root/tools/own-session.sh" "${run[@]}")
  fi
  echo "== $target, $seconds s"
  "${run[@]}" || failed+=("$target")
done
if ((${#failed[@]})); then
  echo "crashed: ${failed[*]}; inputs in $build/crashes" >&2
  exit 1
fi
