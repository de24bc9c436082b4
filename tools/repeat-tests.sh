#!/usr/bin/env bash
# Runs a test binary N times over, each run in a session of its own
# (tools/own-session.sh), and tells how many runs passed: a test that fails
# only now and then shows up here before it does in CI.
# With --busy, two busy loops run beside the tests for as long as they do,
# loading two cores as CI's shared machine is loaded.
# Every run is made, failed or not; the output of each failed run is kept in
# a file of its own, named as it fails. Exits 1 when any run failed.
# Usage: repeat-tests.sh [--busy] N BINARY [GTEST_ARG...]
#   e.g. repeat-tests.sh --busy 5 build/tests/norvex-ui-tests --gtest_filter='DialogTest.*'
set -euo pipefail

busy=0
if [ "${1:-}" = --busy ]; then
  busy=1
  shift
fi
if [ $# -lt 2 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi
runs=$1
binary=$(realpath "$2")
shift 2

loaders=()
stop_loaders() {
  for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_loaders EXIT
if [ "$busy" = 1 ]; then
  for _ in 1 2; do
    (while :; do :; done) &
    loaders+=($!)
  done
fi

run=("$(dirname "$0")/own-session.sh" "$binary" "$@")

logs=$(mktemp -d "${TMPDIR:-/tmp}/repeat-tests-XXXXXX")
passed=0
for ((i = 1; i <= runs; ++i)); do
  if "${run[@]}" >"$logs/run-$i.log" 2>&1; then
    passed=$((passed + 1))
    rm "$logs/run-$i.log"
    echo "run $i of $runs: passed"
  else
    echo "run $i of $runs: FAILED, see $logs/run-$i.log"
    grep -E '^\[  FAILED  \] [^ ]+\.' "$logs/run-$i.log" | sort -u || true
  fi
done
echo "$passed of $runs runs passed"
[ "$passed" = "$runs" ] && rmdir "$logs"
[ "$passed" = "$runs" ]
