#!/usr/bin/env bash
# Records what the engine really tells each pane's navigation tracker, in
# the engine's own order, while chosen engine tests run: one file per test
# and pane in tests/traces/, which the tracker's unit tests replay. Run it
# again after an engine upgrade and look at what changed.
# The tracker's log names problems and ends of loads (name_of), so a trace
# keeps its meaning whatever order they are declared in.
# Usage: record-traces.sh [BUILD_DIR]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
out=$root/tests/traces

# A page moving itself while the user asks for another; a redirect loop; a
# crash; a refused connection and its refresh; https first and its fallback;
# refusals and the refresh after one; a refresh of each problem page that
# fails again; stop; moves within a page; a page whose messages without end
# hold its process, left each way the user can.
tests=(
  'WebKitEngineTest.*'
  'EndToEndTest.BackAndForwardMoveTheRealPage'
  'Pages/HostilePage.LeavesTheProgramAndTheOtherPaneUsable/GuionQueInsiste'
  'Pages/HostilePage.LeavesTheProgramAndTheOtherPaneUsable/GuionQueVaYViene'
  'Pages/HostileRedirect.EndsOnAPageOfOurs/BucleDeRedirecciones'
  'Pages/EndlessPage.TheStopButtonStopsIt/PaginaQueNoLlega'
  'EngineSafetyTest.AKilledWebProcessShowsItsPageAndLeavesTheOtherPaneAlone'
  'EngineSafetyTest.ARefusedConnectionShowsItsPageAndRefreshTriesAgain'
  'Servers/HttpsFirst.*'
  'Addresses/RefusedAddress.LoadsAndRunsNothingAndThePaneGoesOn/GuionActualizada'
  'Addresses/RefusedAddress.LoadsAndRunsNothingAndThePaneGoesOn/DatosEnlaceRedirigido'
  'Ways/LeavingEndlessMessages.*'
  'Pages/ProblemPageRefresh.*'
)
filter=$(IFS=:; echo "${tests[*]}")

log=$(mktemp)
trap 'rm -f "$log"' EXIT
run=("$root/tools/own-session.sh" env G_MESSAGES_DEBUG=norvex-navigation "$build/tests/norvex-engine-tests"
     "--gtest_filter=$filter")
"${run[@]}" >"$log" 2>&1 || { tail -n 30 "$log" >&2; echo "the tests failed: nothing recorded" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
# Each test's lines, split by tracker: "<test>.<n>.trace", panes numbered as they first speak.
awk -v out="$out" '
  /^\[ RUN +\] / { test = $NF; gsub(/[^A-Za-z0-9]+/, "-", test); delete panes; count = 0; next }
  /norvex-navigation-DEBUG/ && test != "" {
    line = $0
    sub(/^.*norvex-navigation-DEBUG: [0-9:.]+: /, "", line)
    split(line, fields, "\t")
    if (!(fields[1] in panes)) panes[fields[1]] = ++count
    sub(/^[0-9]+\t/, "", line)
    print line > (out "/" test "." panes[fields[1]] ".trace")
  }
' "$log"
ls "$out"
