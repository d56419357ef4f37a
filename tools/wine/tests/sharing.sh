#!/usr/bin/env bash
# One drive C: for the Linux build and the Windows build under Wine: both write keys of their own
# into the same databank and send messages to the same interface file at the same time (the Linux
# side goes on for as long as the Windows writer runs), and afterwards every key holds its value
# and every message is there exactly once.
#   sharing.sh SHARING_WRITER_EXE LINUX_KELO
# Runs inside scripts/wine-session.sh (run): C: is the prefix's drive_c for both.
set -uo pipefail

[ $# -eq 2 ] || {
  echo "usage: $0 SHARING_WRITER_EXE LINUX_KELO" >&2
  exit 2
}
writer="$1" kelo="$2"
: "${WINEPREFIX:?run inside scripts/wine-session.sh}" "${KELO_WINE_LOADER:?}"
export KELO_DRIVE_C="$WINEPREFIX/drive_c"
windows_count=40
databank='C:\Shared\Together.txt'
inbox='C:\Shared\KeloC input'

rm -rf "$KELO_DRIVE_C/Shared"
mkdir -p "$KELO_DRIVE_C/Shared"
cp "$writer" "$KELO_DRIVE_C/Shared/sharing-writer.exe"
"$kelo" create "$databank"
"$kelo" set 'C:\FileLoc' 'KeloC PO Input' "$inbox"

"$KELO_WINE_LOADER" 'C:\Shared\sharing-writer.exe' "$databank" Windows "$windows_count" &
windows_writer=$!
linux_count=0
while kill -0 "$windows_writer" 2>/dev/null || [ $linux_count -eq 0 ]; do
  linux_count=$((linux_count + 1))
  "$kelo" set "$databank" "Linux$linux_count" "written by Linux"
  "$kelo" send "Linux $linux_count" 2>/dev/null
done
wait "$windows_writer" || echo "the Windows writer ended with status $?" >&2

failures=0
for tag in Linux Windows; do
  count="${tag,,}_count"
  for number in $(seq 1 "${!count}"); do
    got="$("$kelo" query "$databank" "$tag$number")"
    [ "$got" = "written by $tag" ] && continue
    echo "FAIL: \"$tag$number\" is \"$got\"" >&2
    failures=$((failures + 1))
  done
done

# Every message taken out once, in any order between the two writers.
received="$(while message="$("$kelo" receive "$inbox" 2>/dev/null)"; do
  sed -n 2p <<<"$message"
done | sort)"
expected="$(for tag in Linux Windows; do
  count="${tag,,}_count"
  for number in $(seq 1 "${!count}"); do echo "DO $tag $number"; done
done | sort)"
if [ "$received" != "$expected" ]; then
  echo "FAIL: the interface file lost or doubled messages:" >&2
  diff <(echo "$expected") <(echo "$received") | head -20 >&2
  failures=$((failures + 1))
fi

if [ $failures -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
total=$((linux_count + windows_count))
echo "$total keys and $total messages ($linux_count from Linux, $windows_count from Windows), none lost"
