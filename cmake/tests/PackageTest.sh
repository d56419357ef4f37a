#!/usr/bin/env bash
# Builds the Debian packages of a build tree with CPack and checks what they hold, what they
# depend on, and that the packaged kelo runs. Usage: PackageTest.sh BUILD_DIR
set -euo pipefail
build="$1"
out="$build/packages"
rm -rf "$out"
mkdir -p "$out"
if ! cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  exit 1
fi
runtime="$(ls "$out"/verrin_*.deb)"
dev="$(ls "$out"/libkelo-dev_*.deb)"

fail() {
  echo "$*" >&2
  exit 1
}
holds() {
  local package="$1"
  shift
  local listing
  listing="$(dpkg-deb -c "$package" | awk '{print $6}')"
  for file in "$@"; do
    grep -qx "./$file" <<<"$listing" || fail "$(basename "$package") lacks /$file"
  done
}
holds "$runtime" usr/bin/verrin usr/bin/kelo usr/share/man/man1/kelo.1.gz \
  usr/share/man/man1/verrin.1.gz etc/xdg/autostart/verrin.desktop \
  usr/share/applications/verrin.desktop usr/share/icons/hicolor/scalable/apps/verrin.svg \
  usr/share/bash-completion/completions/kelo
holds "$dev" usr/include/kelo/databank/Data.h usr/include/kelo/logs_interface/File.h \
  usr/include/kelo/messaging/IO.h usr/include/kelo/platform/Platform.h \
  usr/include/kelo/platform/Forms.h usr/include/kelo/platform/StartWindow.h \
  usr/include/kelo/status/STATUS.h \
  usr/include/kelo/queue/Queue.h \
  usr/lib/libkelo_platform.a usr/lib/libkelo_databank.a usr/lib/libkelo_logs_interface.a \
  usr/lib/libkelo_status.a usr/lib/libkelo_queue.a usr/lib/libkelo_messaging.a usr/lib/cmake/Kelo/KeloConfig.cmake \
  usr/lib/cmake/Kelo/KeloTargets.cmake usr/lib/pkgconfig/kelo.pc
dpkg-deb -f "$runtime" Depends | grep -q "libqt6widgets6" || fail "verrin does not depend on Qt"
dpkg-deb -I "$runtime" conffiles | grep -qx /etc/xdg/autostart/verrin.desktop ||
  fail "the autostart entry is not a conffile"

root="$out/root"
dpkg-deb -x "$runtime" "$root"
# The autostart entry ships turned off.
grep -qx "Hidden=true" "$root/etc/xdg/autostart/verrin.desktop" || fail "autostart is on"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/verrin.desktop"
  desktop-file-validate "$root/etc/xdg/autostart/verrin.desktop"
fi

# The packaged kelo runs; its man page and completion know every subcommand it has.
kelo="$root/usr/bin/kelo"
"$kelo" --version | grep -q "^kelo " || fail "the packaged kelo does not run"
subcommands="$("$kelo" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF {print $1}')"
[ -n "$subcommands" ] || fail "kelo --help lists no subcommands"
manual="$(zcat "$root/usr/share/man/man1/kelo.1.gz")"
completion="$(cat "$root/usr/share/bash-completion/completions/kelo")"
for subcommand in $subcommands; do
  grep -q "^\.SS $subcommand\$" <<<"$manual" || fail "the man page lacks $subcommand"
  grep -qw -- "$subcommand" <<<"$(grep '^  local subcommands=' <<<"$completion")" ||
    fail "the bash completion lacks $subcommand"
done
# The completion offers a subcommand from its first letters.
completed="$(bash -c 'source "$1"; COMP_WORDS=(kelo add-); COMP_CWORD=1; _kelo; echo "${COMPREPLY[*]}"' \
  _ "$root/usr/share/bash-completion/completions/kelo")"
[ "$completed" = "add-serial" ] || fail "completion of add- gave \"$completed\""
rm -rf "$out"
