#!/usr/bin/env bash
# Sets up this machine (Debian 12), checks the layering of the includes and the format of the
# sources, builds every target in a plain and in a sanitizer configuration with warnings as errors,
# and runs every test in both.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/check-layers.sh"
"$here/scripts/check-format.sh"
jobs="$(nproc)"
for config in release asan; do
  build="$here/build/$config"
  sanitize=OFF
  [ "$config" = asan ] && sanitize=ON
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_SANITIZE=$sanitize \
    -DKELO_WERROR=ON
  cmake --build "$build" -j "$jobs"
done
for config in release asan; do
  echo "== tests: $config"
  ctest --test-dir "$here/build/$config" --output-on-failure -j "$jobs"
done
