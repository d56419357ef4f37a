#!/usr/bin/env bash
# Checks the include edges between folders against the layering of the tree:
#   platform <- databank <- logs_interface <- status <- queue <- messaging <- agent <- agent/qt
# (agent/win32 beside agent/qt). A folder includes its own headers and those of the layers below
# it. tools/kelo, tools/wine, bench and the example program include any library layer (platform to
# messaging), bench also platform/testing. Tests and fuzz targets include their module, the layers below it and the test
# support of those layers (a layer's testing/ folder, such as platform/testing and
# databank/testing; agent/scripted for the agent's tests); the host backends
# (platform/posix, platform/win32) are included only inside platform/, databank/internal only
# inside databank/; platform/win32/WindowsApi.h also by agent/win32 and tools/wine, and it is the
# only file that includes <windows.h> (the macros it leaves out are settled there). Prints each
# include that breaks the order and fails when there is one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "${1:-$here/..}"

# The layer of a module; tools and examples sit beside the agent, above every library layer.
rank() {
  case "$1" in
    platform) echo 0 ;;
    databank) echo 1 ;;
    logs_interface) echo 2 ;;
    status) echo 3 ;;
    queue) echo 4 ;;
    messaging) echo 5 ;;
    agent | tools/kelo | tools/wine | bench | cmake/example) echo 6 ;;
    agent/qt | agent/win32) echo 7 ;;
    *) echo "" ;;
  esac
}

# Sets module, part and testOnly for a path relative to the top folder. part names a folder with
# its own rule (tests, fuzz, testing, scripted, posix, win32, internal), or is empty.
describe() {
  local path="$1"
  module="" part="" testOnly=0
  case "$path" in
    agent/qt/* | agent/win32/*) module="$(cut -d/ -f1,2 <<<"$path")" ;;
    agent/scripted/*) module=agent part=scripted testOnly=1 ;;
    tools/kelo/* | tools/wine/*) module="$(cut -d/ -f1,2 <<<"$path")" ;;
    cmake/example/*) module=cmake/example ;;
    */*) module="${path%%/*}" ;;
  esac
  local rest="${path#"$module"/}"
  case "$rest" in
    tests/* | fuzz/*) part="${rest%%/*}" testOnly=1 ;;
    testing/*) part=testing testOnly=1 ;;
    posix/* | win32/*) [ "$module" = platform ] && part="${rest%%/*}" ;;
    internal/*) [ "$module" = databank ] && part=internal ;;
  esac
  return 0
}

# Prints why the file may not include the header, or nothing when the edge is allowed.
refusal() {
  local file="$1" header="$2"
  describe "$file"
  local fromModule="$module" fromTest="$testOnly"
  describe "$header"
  local toModule="$module" toPart="$part" toTest="$testOnly"
  [ "$fromModule" = bench ] && fromTest=1
  if [ -z "$toModule" ] || [ -z "$(rank "$toModule")" ]; then
    echo "$header lies in no layer"
    return
  fi
  if [ -z "$fromModule" ] || [ -z "$(rank "$fromModule")" ]; then
    echo "$file lies in no layer"
    return
  fi
  # The Win32 desktop and the Wine test programs reach the Windows API through the host's one
  # header for it.
  if [ "$header" = platform/win32/WindowsApi.h ] &&
    { [ "$fromModule" = agent/win32 ] || [ "$fromModule" = tools/wine ]; }; then
    return
  fi
  case "$toPart" in
    posix | win32 | internal)
      [ "$fromModule" = "$toModule" ] || echo "$toModule/$toPart is internal to $toModule/"
      return
      ;;
    tests | fuzz)
      [ "$fromModule" = "$toModule" ] && [ "$fromTest" = 1 ] ||
        echo "$toModule/$toPart serves the tests of $toModule/ only"
      return
      ;;
  esac
  if [ "$toTest" = 1 ] && [ "$fromTest" = 0 ]; then
    echo "$toModule/$toPart is test support, and $file is no test"
    return
  fi
  [ "$fromModule" = "$toModule" ] && return
  local fromRank toRank
  fromRank="$(rank "$fromModule")" toRank="$(rank "$toModule")"
  # Below the library layers only the agent's desktops build on another folder: the agent.
  if [ "$toRank" -lt "$fromRank" ] && { [ "$toRank" -le 5 ] || [ "$toModule" = agent ]; }; then
    return
  fi
  echo "$fromModule/ lies below or beside $toModule/"
}

# Includes known to break the order, each until the change named beside it lands.
knownExceptions=()
known() {
  local exception
  for exception in "${knownExceptions[@]}"; do
    [ "$exception" = "$1" ] && return 0
  done
  return 1
}

failures=0
while IFS= read -r file; do
  while IFS=: read -r line header; do
    header="${header#*\"}" header="${header%%\"*}"
    # A header named without a folder lies beside the file that includes it.
    [[ "$header" == */* ]] || continue
    known "$file $header" && continue
    reason="$(refusal "$file" "$header")"
    if [ -n "$reason" ]; then
      echo "$file:$line: #include \"$header\": $reason"
      failures=$((failures + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <("$here/source-files.sh")

# <windows.h> and its parts come in through platform/win32/WindowsApi.h alone.
windowsHeaders='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(windows|windef|winbase|winuser|wingdi|winnt)\.h>'
while IFS= read -r file; do
  [ "$file" = platform/win32/WindowsApi.h ] && continue
  while IFS=: read -r line _; do
    echo "$file:$line: includes <windows.h> itself: include \"platform/win32/WindowsApi.h\""
    failures=$((failures + 1))
  done < <(grep -nE "$windowsHeaders" "$file" || true)
done < <("$here/source-files.sh")

if [ "$failures" -gt 0 ]; then
  echo "check-layers: $failures include(s) break the layering" >&2
  exit 1
fi
echo "check-layers: every include follows the layering"
