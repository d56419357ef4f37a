# Sourced: sets up Wine to run the Windows build's programs (64-bit only) in a prefix of their own.
#   . scripts/wine-env.sh BUILD_FOLDER
# WINEPREFIX becomes BUILD_FOLDER/wine-prefix (made with `wineboot -i` the first time, which takes
# 10 to 20 s), and a persistent wineserver keeps running for it, so a program costs a fraction of a
# second instead of the server's start-up each time. kelo_wine_stop ends that server again.
# Exports KELO_WINE_LOADER: the 64-bit loader, for running a program by hand.
kelo_wine_build="$(cd "${1:?usage: . scripts/wine-env.sh BUILD_FOLDER}" && pwd)"
export WINEPREFIX="$kelo_wine_build/wine-prefix"
export WINEARCH=win64
# No messages of Wine's own on the tests' output; no Mono, Gecko or menu entries in the prefix.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
KELO_WINE_LOADER=/usr/lib/wine/wine64
[ -x "$KELO_WINE_LOADER" ] || KELO_WINE_LOADER="$(command -v wine64 || command -v wine)"
export KELO_WINE_LOADER
export WINELOADER="$KELO_WINE_LOADER"
kelo_wine_server="$(dirname "$KELO_WINE_LOADER")/wineserver"
[ -x "$kelo_wine_server" ] || kelo_wine_server="$(command -v wineserver)"

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  "$KELO_WINE_LOADER" wineboot -i </dev/null >/dev/null 2>&1
  "$kelo_wine_server" -w
fi
# Its helpers outlive the caller: none may hold the caller's output open.
"$kelo_wine_server" -p </dev/null >/dev/null 2>&1
# The first program of a session starts Wine's own services, which stay with the server and keep
# the output they inherited open: a caller that waits for a program's output to end (ctest listing
# the tests) would wait for them. Started here, with no output of the caller's.
"$KELO_WINE_LOADER" cmd /c exit </dev/null >/dev/null 2>&1 || true

kelo_wine_stop() {
  "$kelo_wine_server" -k 2>/dev/null || true
}
