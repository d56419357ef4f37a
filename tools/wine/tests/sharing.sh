#!/usr/bin/env bash
# One drive C: for the Linux build and the Windows build under Wine: both write keys of their own
# into the same databank and send messages to the same interface file at the same time, and
# afterwards every key holds its value and every message is there exactly once.
#   sharing.sh SHARING_WRITER_EXE LINUX_KELO
# Runs inside scripts/wine-session.sh (run): C: is the prefix's drive_c for both.
set -uo pipefail

[ $# -eq 2 ] || {
  echo "usage: $0 SHARING_WRITER_EXE LINUX_KELO" >&2
  exit 2
}
writer="$1" kelo="$2"
: "${WINEPREFIX:?run inside scripts/wine-session.sh}" "${KELO_WINE:?}"
export KELO_DRIVE_C="$WINEPREFIX/drive_c"
count=100
databank='C:\Shared\Together.txt'
inbox='C:\Shared\KeloC input'

rm -rf "$KELO_DRIVE_C/Shared"
mkdir -p "$KELO_DRIVE_C/Shared"
cp "$writer" "$KELO_DRIVE_C/Shared/sharing-writer.exe"
"$kelo" create "$databank"
"$kelo" set 'C:\FileLoc' 'KeloC PO Input' "$inbox"

"$KELO_WINE" 'C:\Shared\sharing-writer.exe' "$databank" Windows "$count" &
windows_writer=$!
for number in $(seq 1 "$count"); do
  "$kelo" set "$databank" "Linux$number" "written by Linux"
  "$kelo" send "Linux $number" 2>/dev/null
done
wait "$windows_writer" || echo "the Windows writer ended with status $?" >&2

failures=0
for tag in Linux Windows; do
  for number in $(seq 1 "$count"); do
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
  for number in $(seq 1 "$count"); do echo "DO $tag $number"; done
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
echo "$((2 * count)) keys and $((2 * count)) messages from both builds, none lost"
