#!/usr/bin/env bash
# The process's environment changes in one place only: the function that the
# start of main calls before any thread exists (app/start_environment.cpp).
# A setenv anywhere else could run beside a thread's getenv, and crash it.
# Usage: environment_once.sh SOURCE_DIR
set -euo pipefail
cd "$1"
hits=$(grep -rn -E '\b(g_)?(setenv|putenv|unsetenv|clearenv)[[:space:]]*\(' \
  --include='*.cpp' --include='*.h' --include='*.c' app controls engine history dialogs tests bench tools || true)
expected='app/start_environment.cpp:'
others=$(printf '%s\n' "$hits" | grep -v -F "$expected" | grep . || true)
count=$(printf '%s\n' "$hits" | grep -c -F "$expected" || true)
if [ -n "$others" ] || [ "$count" != 1 ]; then
  echo "The environment must be changed only by set_environment_once, in one call; found:" >&2
  printf '%s\n' "$hits" >&2
  exit 1
fi
