#!/usr/bin/env bash
# Installs what the build, the tests and the agent need on Debian 12. Safe to run again.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # The Qt desktop and verrin: Qt 6 Widgets with its X11 plugin, fontconfig and a font.
  qt6-base-dev qt6-qpa-plugins libfontconfig-dev fontconfig fonts-dejavu-core
  # Device arrivals and removals: udev's monitor.
  libudev-dev
  # The Wayland platform plugin beside xcb, and a headless compositor the tests try it under.
  qt6-wayland weston
  # Private buses standing in for the system and session buses in the end-to-end tests (logind,
  # the desktop portal), and the time zones they switch between.
  dbus-daemon dbus-bin tzdata
  # The peers the floor benchmark measures the store against.
  libinih-dev libglib2.0-dev
  # A display where there is none (run command, end-to-end tests), a notification area for it,
  # and the tools the end-to-end tests drive and inspect it with.
  xvfb trayer xdotool x11-utils
  # kelo's argument parser and man page; checks of the desktop entries of the Debian package.
  libcli11-dev help2man desktop-file-utils
  # The format check of the test command (scripts/check-format.sh).
  clang-format-14)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
