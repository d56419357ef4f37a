#!/usr/bin/env bash
# verrin.exe as a Windows user meets it, under Wine on a fresh prefix: installed in
# "C:\Program Files\Verrin", driven only by real window messages from another process (the
# window driver), a click on its notification-area icon and an answer to its message box, and
# looked at through the files it writes on drive C:, read by the Linux build's kelo.
#   end-to-end.sh VERRIN_EXE WINDOW_DRIVER_EXE STARTED_APPLICATION_EXE LINUX_KELO ARTEFACTS
# Runs inside scripts/wine-session.sh (run); leaves the log and a picture of the screen in
# ARTEFACTS.
set -uo pipefail

[ $# -eq 5 ] || {
  echo "usage: $0 VERRIN_EXE WINDOW_DRIVER_EXE STARTED_APPLICATION_EXE LINUX_KELO ARTEFACTS" >&2
  exit 2
}
verrin="$1" driver="$2" startedApplication="$3" kelo="$4" artefacts="$5"
: "${WINEPREFIX:?run inside scripts/wine-session.sh}" "${KELO_WINE_LOADER:?}" "${KELO_WINE_SESSION:?}"
export KELO_DRIVE_C="$WINEPREFIX/drive_c"
rm -rf "$artefacts"
mkdir -p "$artefacts"

# Bounds for a slow machine; a condition that holds earlier ends the wait at once.
start_seconds=90
react_seconds=30

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ---- Placing the programs as an installation would ----

install_folder="$KELO_DRIVE_C/Program Files/Verrin"
mkdir -p "$install_folder" "$KELO_DRIVE_C/Kelo"
cp "$verrin" "$install_folder/verrin.exe"
cp "$driver" "$KELO_DRIVE_C/Kelo/window-driver.exe"
cp "$startedApplication" "$KELO_DRIVE_C/Kelo/started-application.exe"
verrin_windows_path='C:\Program Files\Verrin\verrin.exe'

start_verrin() {
  "$KELO_WINE_LOADER" "$verrin_windows_path" >>"$artefacts/verrin.log" 2>&1 &
  echo $!
}

# Runs the window driver's actions; its standard output, with Unix line ends.
drive() {
  "$KELO_WINE_LOADER" 'C:\Kelo\window-driver.exe' "$@" 2>>"$artefacts/driver.log" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

# ---- Reading and writing the databanks through the location index ----

# The value under KEY in the databank the location index names NAME; empty when absent.
value() {
  local path
  path="$("$kelo" path "$1" 2>/dev/null)" || return 0
  "$kelo" query "$path" "$2" 2>/dev/null
}

set_value() {
  "$kelo" set "$("$kelo" path "$1")" "$2" "$3"
}

wait_until() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}

has_value() { [ "$(value "$1" "$2")" = "$3" ]; }
is_absent() { [ -z "$(value "$1" "$2")" ]; }
is_present() { [ -n "$(value "$1" "$2")" ]; }
# A time-date stamp: "14:03:27 08-15-2003".
is_stamp() { [[ "$(value "$1" "$2")" =~ ^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\ [01][0-9]-[0-3][0-9]-[0-9]{4}$ ]]; }

# expect DATABANK KEY WHAT: WHAT is "stamp", "absent" or the exact value; waits for it.
expect() {
  local databank="$1" key="$2" what="$3" check
  case "$what" in
    stamp) check=(is_stamp "$databank" "$key") ;;
    absent) check=(is_absent "$databank" "$key") ;;
    *) check=(has_value "$databank" "$key" "$what") ;;
  esac
  wait_until "$react_seconds" "${check[@]}" ||
    fail "$step: $databank \"$key\" is \"$(value "$databank" "$key")\", expected $what"
}

# expect_table: lines of "DATABANK | KEY | WHAT" on standard input.
expect_table() {
  local databank key what
  while IFS='|' read -r databank key what; do
    databank="$(echo "$databank" | xargs)" key="$(echo "$key" | xargs)" what="$(echo "$what" | xargs)"
    [ -n "$databank" ] && expect "$databank" "$key" "$what"
  done
}

# The next message in the console's input file: its text (the line after the source header).
next_console_message() {
  "$kelo" receive "$("$kelo" path 'KeloC PO Input')" 2>/dev/null | sed -n 2p
}

expect_console_message() {
  local message
  message="$(next_console_message)"
  [ "$message" = "$1" ] || fail "$step: the console got \"$message\", expected \"$1\""
}

# Runs a driver action for the step named first; fails the step when it is not delivered.
step_drive() {
  step="$1"
  shift
  drive "$@" >/dev/null || fail "$step: the driver could not deliver $*"
}

keep_picture() {
  xwdtopnm "$KELO_WINE_SESSION/Xvfb_screen0" 2>/dev/null | pnmtopng >"$artefacts/$1.png" 2>/dev/null ||
    fail "no picture of the screen"
}

# ---- Start on a fresh drive C: ----

step="start"
agent="$(start_verrin)"
wait_until "$start_seconds" is_present 'System information' Font1 ||
  fail "start: no snapshot was written"
for entry in 'System information|SysInfo.txt' 'Verrin settings|Verrin.cfg' \
  'Kelo AutoStart databank|AutoStart.txt'; do
  expected="C:\\Program Files\\Verrin\\${entry#*|}"
  [ "$("$kelo" path "${entry%|*}")" = "$expected" ] ||
    fail "start: the index gives \"$("$kelo" path "${entry%|*}")\" for ${entry%|*}, expected $expected"
done
expect_table <<'EOF'
STATUS | Verrin running | Yes
STATUS | Verrin ID      | Windows-to-Kelo system information bridge v110
EOF
registered_path="$(value STATUS 'Verrin path')"
[ "${registered_path,,}" = "${verrin_windows_path,,}" ] ||
  fail "start: registered path \"$registered_path\", expected $verrin_windows_path"

# The first display sends the window to the tray; a click on the icon brings it back.
step="tray"
drive wait-hidden "$react_seconds" >/dev/null || fail "tray: the window did not go to the tray"
step_drive "tray click" tray-click wait-shown "$react_seconds"
expect 'Verrin settings' Minimized 0
sleep 1
keep_picture verrin-under-wine

# ---- What the device reactions need: AutoStart entries, the console's input file (which the
# console, not the agent, records in the index) and two registered applications ----

set_value 'Kelo AutoStart databank' '&H10 arrived' 'MyApp:open E:'
set_value 'Kelo AutoStart databank' '&H10 arrived Display' 'Drive E: is here'
set_value 'Kelo AutoStart databank' '&H10 removed' 'MyApp:close E:'
"$kelo" set 'C:\FileLoc' 'KeloC PO Input' 'C:\Kelo\KeloC input'
set_value STATUS 'KeloC path' 'C:\Kelo\started-application.exe KeloC'
set_value STATUS 'MyApp path' 'C:\Kelo\started-application.exe MyApp'

# ---- Devices ----

step_drive "volume arrival" volume-arrival 16
expect_table <<'EOF'
System information | SysDevice &H10 added TDS | stamp
System information | SysDevice &H10 Type      | &H2
System information | SysDevice &H10 Data      | &H0
STATUS             | KeloC running            | Yes
STATUS             | MyApp running            | Yes
EOF
# The console in a normal window without the focus (4), the application minimised without it
# (6): the window states are Windows' own numbers, handed to the program as they are.
started='C:\Kelo\Started'
for row in 'KeloC 4' 'MyApp 6'; do
  state="$("$kelo" query "$started" "${row% *} window state")"
  [ "$state" = "${row#* }" ] ||
    fail "volume arrival: ${row% *} was started with window state \"$state\", expected ${row#* }"
done
expect_console_message 'DO MyApp:open E:'

step_drive "volume removal" volume-removal 16
expect_table <<'EOF'
System information | SysDevice &H10 added TDS   | absent
System information | SysDevice &H10 removed TDS | stamp
System information | SysDevice &H10 Type        | &H2
System information | SysDevice &H10 Data        | &H0
EOF
expect_console_message 'DO MyApp:close E:'

step_drive "port arrival" port-arrival COM3
expect_table <<'EOF'
System information | SysDevice &H0 added TDS | stamp
System information | SysDevice &H0 Type      | &H3
System information | SysDevice &H0 Data      | &H0
EOF

step_drive "other device event" device-event 7
expect_table <<'EOF'
System information | SysDevice &H0 event TDS  | stamp
System information | SysDevice &H0 event Type | &H7
EOF

# A change moves the stamp aside, a cancellation moves it back: none stood before, so it goes.
step_drive "configuration changed" config-changed
expect 'System information' 'SysConfig last changed TDS' stamp
step_drive "configuration change cancelled" config-cancelled
expect 'System information' 'SysConfig last changed TDS' absent

# ---- Power: the answer to the suspend request follows the pulse ----

for row in '1 refused' '1000 allowed'; do
  pulse="${row% *}" answer="${row#* }"
  set_value STATUS Pulse "$pulse"
  step="query suspend at pulse $pulse"
  got="$(drive query-suspend)" || fail "$step: not delivered"
  [ "$got" = "query-suspend $answer" ] || fail "$step: answered \"$got\", expected $answer"
  expect 'Verrin settings' 'Pre-suspend pulse' "$pulse"
  expect STATUS 'Kelo Pulse' 5000
  expect 'System information' 'System about to suspend TDS' stamp
done

step_drive suspend suspend
expect 'System information' 'System power mode' Suspended
# The pulse is not 5000, so the override stays until the resumption.
step_drive "power status" power-status
expect 'System information' 'SysPowerStatus last changed TDS' stamp
expect STATUS 'Kelo Pulse' 5000
step_drive resume resume
keep_picture verrin-notice-under-wine  # "Resuming operation" stays up for five seconds
expect 'System information' 'System power mode' Normal
expect STATUS 'Kelo Pulse' 1000

# ---- Settings, clock, colours, display, device mode ----

for row in 'setting 47|SysSetting &H2F last changed TDS' 'time|SysTime last changed TDS' \
  'colors|SysColors last changed TDS' 'display|SysDisplay last changed TDS' \
  'devmode|SysDeviceMode last changed TDS'; do
  # shellcheck disable=SC2086
  step_drive "${row%|*}" ${row%|*}
  expect 'System information' "${row#*|}" stamp
done

# ---- A second copy asks first; No ends it without touching the registration ----

step="double start"
second="$(start_verrin)"
drive answer 'Verrin already running!' no >/dev/null || fail "double start: no question to answer"
wait_until "$react_seconds" bash -c "! kill -0 $second 2>/dev/null" ||
  fail "double start: the second copy still runs after No"
expect STATUS 'Verrin running' Yes
drive wait-window 1 >/dev/null || fail "double start: the first copy's window is gone"

# ---- WM_CLOSE ends the agent through its shutdown ----

step_drive close close wait-gone "$react_seconds"
wait_until "$react_seconds" bash -c "! kill -0 $agent 2>/dev/null" || fail "close: verrin still runs"
expect STATUS 'Verrin running' No

# ---- The end of the Windows session ends it the same way ----

step="end of session"
agent="$(start_verrin)"
wait_until "$start_seconds" has_value STATUS 'Verrin running' Yes || fail "$step: verrin did not start again"
step_drive "$step" wait-window "$react_seconds" end-session
expect STATUS 'Verrin running' No
wait_until "$react_seconds" bash -c "! kill -0 $agent 2>/dev/null" || fail "$step: verrin still runs"

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed; logs in $artefacts" >&2
  exit 1
fi
echo "verrin.exe passed every end-to-end check"
