#!/usr/bin/env bash
# Prints the C++ sources of the tree (*.cpp, *.h), one a line, relative to the top folder it runs
# in: git's list in a checkout (new files too), else every source outside the build folders.
# The include and format checks read their files from here.
set -euo pipefail
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u |
    while IFS= read -r file; do [ -f "$file" ] && echo "$file"; done
else
  find . \( -path './build*' -prune \) -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sed 's#^\./##' | sort
fi
