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
# FOLDER/session.env holds DISPLAY, WINEPREFIX and the rest for scripts that source it; the
# prefix's drive C: is FOLDER/prefix/drive_c.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop FOLDER | run FOLDER COMMAND..." >&2
  exit 2
}

[ $# -ge 2 ] || usage
action="$1"
folder="$2"
shift 2

# The settings every Wine call of the session shares: no debug chatter, no offer to download
# Mono or Gecko, which would stall a headless prefix set-up.
session_environment() {
  export WINEPREFIX="$folder/prefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# The 64-bit loader itself: the wine command prefers a 32-bit Wine and complains without one.
wine_loader() {
  if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64; else command -v wine64 || command -v wine; fi
}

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
  session_environment
  start_display
  # The server stays up for the whole session (-p), so the set-up below and every test share it.
  mkdir -p "$WINEPREFIX"
  wineserver -p
  wineboot -i >"$folder/wineboot.log" 2>&1
  # Wine's own fonts into the prefix, so that text is drawn even where fontconfig offers few.
  cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  # The virtual desktop gives windows frames and a notification area, and hides them at once.
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  {
    echo "export DISPLAY='$DISPLAY'"
    echo "export WINEPREFIX='$WINEPREFIX'"
    echo "export WINEARCH=$WINEARCH"
    echo "export WINEDEBUG='$WINEDEBUG'"
    echo "export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'"
    echo "export KELO_WINE_SESSION='$folder'"
    echo "export KELO_WINE_LOADER='$(wine_loader)'"
  } >"$folder/session.env"
  echo "Wine session ready in $folder on display $DISPLAY"
}

stop() {
  [ -d "$folder" ] || return 0
  session_environment
  wineserver -k 2>/dev/null || true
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
