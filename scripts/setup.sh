#!/usr/bin/env bash
# Installs the Debian packages the suite needs to build, run and test, when they are missing.
# Called by ./run and ./test; safe to run again (it only installs what is not there yet).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqscintilla2-qt6-dev qt6-image-formats-plugins libxcb1-dev libxcb-xfixes0-dev libxcb-damage0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  qt6-translations-l10n
  fonts-dejavu-core fonts-liberation2 fonts-liberation
  xvfb openbox xdotool x11-utils imagemagick desktop-file-utils
  dbus at-spi2-core python3-pyatspi python3-xdg
  # What a desktop has, so that the tests meet it: D-Bus's start of a bus for a display that
  # has none (dbus-launch), Qt's Wayland plugin, and a Wayland compositor with XWayland
  # (the tests' Wayland session).
  dbus-x11 qt6-wayland weston xwayland
  locales
  # The office with its own windows (a double click on a linked workbook opens it there, through
  # the desktop's opener); the programs' private offices run it headless.
  libreoffice-calc libreoffice-draw libreoffice-gtk3 xdg-utils libreoffice-dev libreoffice-dev-common
  libx11-dev libxfixes-dev
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The programs speak Russian: the Russian UTF-8 locale must exist, or window titles reach the
# window system garbled and text input falls back to ASCII.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "Generating the ru_RU.UTF-8 locale"
  $sudo sed -i 's/^# *\(ru_RU.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
