#!/usr/bin/env bash
# bench/firstlook.sh [BUILD] [RUNS] [OTHER_BUILD]: every program's time to its window's final
# look under Xvfb (1024 x 768) and openbox, against a minimal Qt Widgets program; see
# firstlook.cpp. With OTHER_BUILD, its programs are measured in the same runs too.
set -euo pipefail
build=${1:-build}
runs=${2:-9}
other=${3:-}
display=":$(( 200 + $$ % 500 ))"
Xvfb "$display" -screen 0 1024x768x24 -dpi 96 -nolisten tcp >/dev/null 2>&1 & server=$!
trap 'kill $wm $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
home=$(mktemp -d)
DISPLAY=$display HOME=$home openbox >/dev/null 2>&1 & wm=$!
sleep 1
programs=()
for p in $(cut -f1 "$build/bin/programs.txt"); do
  programs+=("$build/bin/$p")
  if [ -n "$other" ] && [ -x "$other/bin/$p" ]; then programs+=("$other/bin/$p"); fi
done
mkdir -m 700 "$home/run"
DISPLAY=$display HOME=$home XDG_RUNTIME_DIR=$home/run LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8 \
  "$build/bench/firstlook" --runs "$runs" "$build/bench/rawqt_window" "${programs[@]}"
rm -rf "$home"
