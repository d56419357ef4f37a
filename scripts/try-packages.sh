#!/usr/bin/env bash
# Builds the Debian packages, installs them with apt-get (which also brings what they depend on),
# starts the installed verrin as a session would and checks that it registers in STATUS, keeps its
# files in the user's program folder on drive C: and unregisters when it ends. With --remove the
# packages are purged again at the end. Needs root (or sudo) on Debian 12; meant for a fresh
# machine or container.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
remove=no
[ "${1:-}" = "--remove" ] && remove=yes
sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"

"$here/scripts/setup.sh"
# KELO_PACKAGES may name a folder of packages built already (by the test command, for instance).
packages="${KELO_PACKAGES:-}"
if [ -z "$packages" ]; then
  build="$here/build/package"
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DKELO_BUILD_TESTS=OFF -DKELO_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  (cd "$build" && cpack --config CPackConfig.cmake -B "$build/packages" >/dev/null)
  packages="$build/packages"
fi
DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq \
  "$packages"/verrin_*.deb "$packages"/libkelo-dev_*.deb >/dev/null
echo "Installed: $(dpkg-query -W -f='${Package} ${Version}, ' verrin libkelo-dev)"

session="$(mktemp -d /tmp/verrin-package-XXXXXX)"
agent=""
display_server=""
cleanup() {
  [ -n "$agent" ] && kill "$agent" 2>/dev/null || true
  [ -n "$display_server" ] && kill "$display_server" 2>/dev/null || true
  rm -rf "$session"
  if [ "$remove" = yes ]; then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get purge -y -qq verrin libkelo-dev >/dev/null
    echo "Removed the packages again."
  fi
}
trap cleanup EXIT
# A drive C: and temporary folder of this run only, so nothing of the user's is touched.
export KELO_DRIVE_C="$session/drive_c" TEMP="$session/tmp"
mkdir -p "$TEMP"

# A virtual display of its own, so that this works where no one is logged in.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$session/display" \
  >"$session/Xvfb.log" 2>&1 &
display_server=$!
for _ in $(seq 100); do
  grep -q '^[0-9]' "$session/display" 2>/dev/null && break
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$session/display")"
unset WAYLAND_DISPLAY
/usr/bin/verrin >"$session/verrin.log" 2>&1 &
agent=$!
running() { kelo query "$(kelo path STATUS 2>/dev/null)" "Verrin running" 2>/dev/null; }
for _ in $(seq 60); do
  [ "$(running)" = "Yes" ] && break
  sleep 0.5
done
[ "$(running)" = "Yes" ] || { cat "$session/verrin.log"; echo "verrin did not register" >&2; exit 1; }
echo "verrin runs and registered in STATUS ($(kelo path STATUS))."
echo "Registered path: $(kelo query "$(kelo path STATUS)" "Verrin path")"
sysinfo="$(kelo path "System information")"
echo "System information: $sysinfo, OS Version $(kelo query "$sysinfo" "OS Version")"
case "$sysinfo" in
  "C:\\Program Files\\Kelo\\verrin\\"*) ;;
  *) echo "the agent's files are not in its folder on drive C:" >&2; exit 1 ;;
esac

# SIGTERM ends the agent through its normal shutdown, which unregisters it.
kill -TERM "$agent"
wait "$agent" || true
agent=""
[ "$(running)" = "No" ] || { echo "verrin did not unregister" >&2; exit 1; }
echo "verrin ended and unregistered."
