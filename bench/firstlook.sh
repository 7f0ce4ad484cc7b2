#!/usr/bin/env bash
# bench/firstlook.sh [BUILD] [RUNS] [OTHER_BUILD]: every program's time to its window's final
# look under Xvfb (1024 x 768) and openbox, against a minimal Qt Widgets program and, for one
# program of each subsystem, against a raw-Qt copy of the same form; see firstlook.cpp. With
# OTHER_BUILD, its programs are measured in the same runs too.
set -euo pipefail
build=${1:-build}
runs=${2:-9}
other=${3:-}
home=$(mktemp -d)
wm=
server=
trap 'kill $wm $server 2>/dev/null || true; rm -rf "$home"' EXIT
trap 'exit 1' INT TERM
# The server picks a display number that is free and writes it once it is ready for clients.
exec {ready}<> <(:)
Xvfb -displayfd "$ready" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 & server=$!
read -r -t 20 number <&"$ready" || { echo "firstlook.sh: Xvfb did not start" >&2; exit 1; }
exec {ready}<&-
display=":$number"
DISPLAY=$display HOME=$home openbox >/dev/null 2>&1 & wm=$!
sleep 1
programs=()
for p in $(cut -f1 "$build/bin/programs.txt"); do
  programs+=("$build/bin/$p")
  if [ -n "$other" ] && [ -x "$other/bin/$p" ]; then programs+=("$other/bin/$p"); fi
done
for copy in "$build"/bench/rawqt_*; do
  [ "$(basename "$copy")" = rawqt_window ] || programs+=("$copy")
done
mkdir -m 700 "$home/run"
# No session bus: every program, the shell's and the raw-Qt ones, gets the refused address
# that a shell program sets for itself where it finds none, so that both sides do the same
# work (without it, a raw-Qt program's first look takes twice as long here).
DISPLAY=$display HOME=$home XDG_RUNTIME_DIR=$home/run LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 \
  DBUS_SESSION_BUS_ADDRESS=disabled: \
  "$build/bench/firstlook" --runs "$runs" "$build/bench/rawqt_window" "${programs[@]}"
