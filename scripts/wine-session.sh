#!/usr/bin/env bash
# One Wine session shared by the Windows build's end-to-end tests: a virtual display, a fresh
# 64-bit prefix with Wine's virtual desktop, and a wineserver kept running between programs so
# that each start costs a fraction of a second instead of about three.
#
#   wine-session.sh start FOLDER      sets the session up in FOLDER (removed and made anew)
#   wine-session.sh run FOLDER CMD..  runs CMD with the session's environment
#   wine-session.sh stop FOLDER       ends the wineserver (and every program of the prefix) and
#                                     the display; FOLDER stays for its logs and pictures
#
# The prefix and its wineserver come from scripts/wine-env.sh; this adds the display, Wine's fonts
# and the virtual desktop. FOLDER/session.env holds DISPLAY, WINEPREFIX, KELO_WINE_LOADER and the
# rest for scripts that source it; the prefix's drive C: is FOLDER/wine-prefix/drive_c.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop FOLDER | run FOLDER COMMAND..." >&2
  exit 2
}

[ $# -ge 2 ] || usage
action="$1"
folder="$2"
shift 2

start_display() {
  local number_file="$folder/display-number"
  : >"$number_file"
  # Xvfb writes the number of the display it picked to the descriptor once it accepts clients;
  # setsid keeps it alive after this script returns. -fbdir keeps the screen as an XWD file.
  setsid Xvfb -displayfd 9 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -fbdir "$folder" \
    9>"$number_file" >"$folder/xvfb.log" 2>&1 </dev/null &
  echo $! >"$folder/xvfb.pid"
  local tries=0
  until grep -q '^[0-9]' "$number_file"; do
    tries=$((tries + 1))
    if [ $tries -gt 200 ] || ! kill -0 "$(cat "$folder/xvfb.pid")" 2>/dev/null; then
      echo "Xvfb did not start (see $folder/xvfb.log)" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$number_file")"
  export DISPLAY
}

start() {
  rm -rf "$folder"
  mkdir -p "$folder"
  folder="$(cd "$folder" && pwd)"
  start_display
  # The prefix, the 64-bit loader and the persistent wineserver, as for the unit tests.
  # shellcheck source=scripts/wine-env.sh
  source "$(dirname "$0")/wine-env.sh" "$folder" >"$folder/wineboot.log" 2>&1
  # Wine's own fonts into the prefix, so that text is drawn even where fontconfig offers few.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  # The virtual desktop gives windows frames and a notification area, and hides them at once.
  "$KELO_WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$KELO_WINE_LOADER" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f \
    >/dev/null 2>&1
  {
    for name in DISPLAY WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES WINELOADER KELO_WINE_LOADER; do
      echo "export $name='${!name}'"
    done
    echo "export KELO_WINE_SESSION='$folder'"
  } >"$folder/session.env"
  echo "Wine session ready in $folder on display $DISPLAY"
}

stop() {
  [ -f "$folder/session.env" ] || return 0
  # shellcheck disable=SC1091
  source "$folder/session.env"
  "$(dirname "$KELO_WINE_LOADER")/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
  if [ -f "$folder/xvfb.pid" ]; then
    kill "$(cat "$folder/xvfb.pid")" 2>/dev/null || true
    rm -f "$folder/xvfb.pid"
  fi
}

case "$action" in
  start) start ;;
  stop) stop ;;
  run)
    [ $# -ge 1 ] || usage
    # shellcheck disable=SC1091
    source "$folder/session.env"
    exec "$@"
    ;;
  *) usage ;;
esac
