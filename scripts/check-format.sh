#!/usr/bin/env bash
# Checks that every C++ source of the tree is formatted as .clang-format says, with clang-format 14
# (Debian 12's; other versions lay out some constructs differently). Prints each file that differs
# and fails when there is one; `clang-format -i FILE` formats it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "${1:-$here/..}"

formatter="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$formatter" ]; then
  echo "check-format: clang-format 14 is missing (scripts/setup.sh installs it)" >&2
  exit 1
fi
case "$("$formatter" --version)" in
  *" version 14."*) ;;
  *)
    echo "check-format: $formatter is not clang-format 14: $("$formatter" --version)" >&2
    exit 1
    ;;
esac

mapfile -t files < <("$here/source-files.sh")
# One run over all files; each line of its report names a file that differs.
report="$("$formatter" --dry-run --Werror "${files[@]}" 2>&1 >/dev/null || true)"
mapfile -t differing < <(grep -oE '^.*:[0-9]+:[0-9]+: error: code should be clang-formatted' \
  <<<"$report" | sed -E 's/:[0-9]+:[0-9]+: error: .*//' | sort -u)
failures=0
for file in "${differing[@]}"; do
  echo "$file: differs from .clang-format (clang-format -i $file)"
  failures=$((failures + 1))
done
if [ "$failures" -gt 0 ]; then
  echo "check-format: $failures file(s) differ from .clang-format" >&2
  exit 1
fi
# A failure of another kind (a file it cannot read) still fails the check.
if [ -n "$report" ]; then
  echo "$report" >&2
  exit 1
fi
echo "check-format: every file follows .clang-format"
