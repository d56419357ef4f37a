#!/usr/bin/env bash
# Sets up this machine (Debian 12), checks the layering of the includes and the format of the
# sources, builds every target in a plain and in a sanitizer configuration with warnings as errors,
# and runs every test in both; then cross-builds the Windows programs and runs the library's tests
# under Wine.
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
# The Windows build: cross-built with mingw-w64, its tests run under Wine (64-bit) in a prefix of
# the build folder, with one wineserver kept running for all of them. The end-to-end tests share
# drive C: with the Linux build's kelo.
windows="$here/build/windows"
cmake -S "$here" -B "$windows" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchains/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELO_WERROR=ON \
  -DKELO_LINUX_KELO="$here/build/release/tools/kelo/kelo"
cmake --build "$windows" -j "$jobs"
for config in release asan; do
  echo "== tests: $config"
  ctest --test-dir "$here/build/$config" --output-on-failure -j "$jobs"
done
echo "== tests: windows (under Wine)"
(
  . "$here/scripts/wine-env.sh" "$windows"
  trap kelo_wine_stop EXIT
  ctest --test-dir "$windows" --output-on-failure -j "$jobs"
)
