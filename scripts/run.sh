#!/usr/bin/env bash
# Sets up this machine (Debian 12), builds verrin and starts the agent. On a machine without a
# display it first starts a virtual display (Xvfb) with a notification area (trayer) on it.
# Ctrl-C (or SIGTERM) ends the agent through its normal shutdown.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"

build="$here/build/run"
echo "Building verrin in $build ..."
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_BUILD_TESTS=OFF \
  -DKELO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target verrin >/dev/null
program="$build/agent/qt/verrin"

session="$(mktemp -d /tmp/verrin-run-XXXXXX)"
helpers=()
cleanup() {
  for helper in "${helpers[@]}"; do kill "$helper" 2>/dev/null || true; done
  rm -rf "$session"
}
trap cleanup EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$session/runtime"
  export XDG_RUNTIME_DIR="$session/runtime"
fi

# The display and its notification area run in sessions of their own, so that the Ctrl-C meant
# for the agent does not take its display away in the middle of its shutdown.
start_virtual_display() {
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -noreset -nolisten tcp \
    3>"$session/display" >"$session/Xvfb.log" 2>&1 &
  helpers+=("$!")
  for _ in $(seq 100); do
    grep -q '^[0-9]' "$session/display" 2>/dev/null && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$session/display")"
  unset WAYLAND_DISPLAY
  setsid trayer --edge top --align right --widthtype request --height 24 --SetDockType true \
    --tint 0x303030 --transparent false >"$session/trayer.log" 2>&1 &
  helpers+=("$!")
  for _ in $(seq 50); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.1
  done
  echo "No display found: started a virtual display $DISPLAY (Xvfb, 1280x1024 at 96 DPI) with a"
  echo "notification area (trayer). The agent's windows live there, out of sight; its databanks"
  echo "are written all the same."
}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  start_virtual_display
fi

drive_c="${KELO_DRIVE_C:-${XDG_DATA_HOME:-$HOME/.local/share}/kelo/drive_c}"
echo "Drive C: is $drive_c; its location index FileLoc names every databank's file."
echo "Program folder: $(dirname "$program") (SysInfo.txt, Verrin.cfg and AutoStart.txt by default)."
echo "Starting verrin; Ctrl-C ends it."
# Ctrl-C reaches the agent directly (it is in this terminal's foreground); a SIGTERM sent to this
# script is passed on. Either way the script waits for the agent's shutdown to finish.
"$program" &
agent=$!
trap 'true' INT
trap 'kill -TERM "$agent" 2>/dev/null || true' TERM
status=0
while :; do
  if wait "$agent"; then status=0; else status=$?; fi
  kill -0 "$agent" 2>/dev/null || break
done
exit "$status"
