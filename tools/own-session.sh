#!/usr/bin/env bash
# Runs a command in a desktop session of its own, as GLib and GTK run their
# tests: its own X display (Xvfb, on a free number it picks itself), its own
# session bus and so its own accessibility bus, and its own home, runtime
# and XDG folders, all in one temporary folder that goes when the command
# ends, whether it passed, failed or was interrupted. Nothing it runs reaches
# the user's display, buses or home, and two sessions at once never meet.
# Usage: own-session.sh COMMAND [ARG...]
set -euo pipefail

if [ $# -eq 0 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
  exit 2
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/norvex-session-XXXXXX")
# Process groups of the session, ended last first: the display, the bus with
# the services it started (the accessibility bus among them), the command.
groups=()
# shellcheck disable=SC2317  # run by the trap
end_session() {
  local i
  for ((i = ${#groups[@]} - 1; i >= 0; --i)); do
    kill -TERM -- "-${groups[i]}" 2>/dev/null || continue
    for _ in $(seq 100); do
      kill -0 -- "-${groups[i]}" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-${groups[i]}" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap end_session EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Whatever points at the user's session goes; what the session needs is its own.
for variable in $(compgen -e); do
  case $variable in
    XDG_SESSION_* | XDG_SEAT* | XDG_VTNR | XDG_CURRENT_DESKTOP | DESKTOP_SESSION | GNOME_* | KDE_* | WAYLAND_* | \
      DBUS_SESSION_BUS_* | AT_SPI_* | SESSION_MANAGER | XAUTHORITY | ICEAUTHORITY | DISPLAY | GDK_BACKEND | \
      SSH_AUTH_SOCK | GPG_AGENT_INFO | SPEECHD_* | PULSE_* | PIPEWIRE_*)
      unset "$variable"
      ;;
  esac
done
export HOME=$scratch/home XDG_RUNTIME_DIR=$scratch/runtime XDG_CONFIG_HOME=$scratch/config \
  XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache XDG_STATE_HOME=$scratch/state TMPDIR=$scratch/tmp
mkdir -m 0700 "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$TMPDIR"

# Each server writes where it listens to this pipe once it does.
mkfifo "$scratch/ready"
started() {
  local what=$1 log=$2 answer
  if ! read -r -t 30 answer <"$scratch/ready"; then
    echo "own-session.sh: $what did not start: $(tail -n 1 "$log" 2>/dev/null)" >&2
    exit 1
  fi
  echo "$answer"
}

# Only this session's clients hold the cookie. The server takes every cookie
# in its file, whatever display the entry names; its number is known only
# once it has picked one.
cookie=$(mcookie)
touch "$scratch/xserver" "$HOME/.Xauthority"
xauth -q -f "$scratch/xserver" add :0 . "$cookie"
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$scratch/xserver" \
  3>"$scratch/ready" >"$scratch/xvfb.log" 2>&1 &
groups+=($!)
number=$(started Xvfb "$scratch/xvfb.log")
export DISPLAY=:$number XAUTHORITY=$HOME/.Xauthority
xauth -q add "$DISPLAY" . "$cookie"

# The services the bus starts, the accessibility bus among them, inherit this
# environment and stay in its process group.
setsid dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3 \
  3>"$scratch/ready" >"$scratch/dbus.log" 2>&1 &
groups+=($!)
DBUS_SESSION_BUS_ADDRESS=$(started "the session bus" "$scratch/dbus.log")
export DBUS_SESSION_BUS_ADDRESS

setsid "$@" <&0 &
groups+=($!)
status=0
wait "$!" || status=$?
exit "$status"
