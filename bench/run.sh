#!/usr/bin/env bash
# Builds the benchmarks in Release, runs every figure for our program and for
# the baseline, both drawing the same way, prints the table and writes it to
# bench/RESULTS.md. Takes about half an hour.
#
#   bench/run.sh [--runs=N] [--drawings=cpu,engine,own,gl] [--figures=start,full,idle,rewrite,many,history,timeline]
#
# BENCH_BUILD_DIR chooses the build folder (default: build-bench/ in the
# repository). Needs the packages of tools/setup.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVEX_BENCHMARKS=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target norvex-bench bench-baseline bench-norvex

# What was measured, for the results.
if revision=$(git -C "$root" log -1 --format='%h (%cd)' --date=short 2>/dev/null); then
  git -C "$root" diff --quiet HEAD -- . ':!bench/RESULTS.md' || revision+=" with uncommitted changes"
else
  revision="unknown"
fi

runner=("$build/bench/norvex-bench" --baseline="$build/bench/bench-baseline" --norvex="$build/bench/bench-norvex"
        --results="$root/bench/RESULTS.md" --revision="$revision" "$@")

# A display and a session bus of the run's own when there are none, so that
# no program of a run starts daemons of its own that outlive it.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  runner+=(--display="Xvfb 1280x1024x24")
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || runner=(dbus-run-session -- "${runner[@]}")
  runner=(xvfb-run -a -s "-screen 0 1280x1024x24" "${runner[@]}")
else
  runner+=(--display="${WAYLAND_DISPLAY:+Wayland}${DISPLAY:+X11}")
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || runner=(dbus-run-session -- "${runner[@]}")
fi
# Without the bus daemons' chatter.
"${runner[@]}" 2>&1 | grep --line-buffered -v -e '^dbus-daemon\[' -e '^SpiRegistry daemon'
