#!/usr/bin/env bash
# The Windows download holds verrin.exe and the read-me, nothing else, and verrin.exe needs no
# DLL beside the ones every Windows has: the runtime is linked in.
#   zip.sh ZIP OBJDUMP
set -uo pipefail
[ $# -eq 2 ] || {
  echo "usage: $0 ZIP OBJDUMP" >&2
  exit 2
}
zip="$1" objdump="$2"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
(cd "$folder" && cmake -E tar xf "$zip") || fail "$zip cannot be unpacked"
contents="$(cd "$folder" && find . -type f | sort | tr '\n' ' ')"
[ "$contents" = "./README.txt ./verrin.exe " ] || fail "the zip holds $contents"
grep -q $'\r$' "$folder/README.txt" || fail "the read-me has no Windows line ends"

# The DLLs of Windows itself (and its C runtime, part of every Windows since XP).
system_dlls=' advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll gdi32.dll imm32.dll kernel32.dll
  msvcrt.dll ntdll.dll ole32.dll oleaut32.dll powrprof.dll setupapi.dll shell32.dll shlwapi.dll
  user32.dll userenv.dll uxtheme.dll version.dll winmm.dll ws2_32.dll '
imports="$("$objdump" -p "$folder/verrin.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr '[:upper:]' '[:lower:]')"
[ -n "$imports" ] || fail "verrin.exe names no DLL at all: not a Windows program?"
for dll in $imports; do
  [[ "$system_dlls" == *" $dll"[[:space:]]* ]] || fail "verrin.exe needs $dll, which Windows does not bring"
done
[ $failures -eq 0 ] && echo "the zip holds verrin.exe (imports: $(tr '\n' ' ' <<<"$imports")) and README.txt"
[ $failures -eq 0 ]
