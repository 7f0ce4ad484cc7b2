#!/usr/bin/env bash
# ./run without a program lists every program with its Russian title, as text, whatever the
# locale: each line is "  name  title" in UTF-8, the titles starting in one column. Without a
# display, so that ./run lists rather than opens the launcher.
set -euo pipefail
root=$1
programs=$(ls "$root"/programs/*/*/CMakeLists.txt | wc -l)
for locale in "" C POSIX C.UTF-8 ru_RU.UTF-8; do
  # Without a display ./run lists the programs (with one it opens the launcher).
  out=$(env -u LC_ALL -u LANG -u LC_CTYPE -u DISPLAY -u WAYLAND_DISPLAY -u DISPLAY -u WAYLAND_DISPLAY ${locale:+LC_ALL=$locale} "$root/run")
  fail() { echo "locale '$locale': $1"; echo "$out"; exit 1; }
  grep -Eqx '  pressme +Нажми меня' <<<"$out" || fail "no readable pressme row"
  ! grep -q '\\' <<<"$out" || fail "escapes in the list"
  [ "$(grep -c '^  [a-z0-9]' <<<"$out")" -eq "$programs" ] || fail "not one row per program"
  [ "$(grep '^  [a-z0-9]' <<<"$out" | sed -E 's/^(  [a-z0-9]+ +).*/\1/' | awk '{ print length($0) }' | sort -u | wc -l)" -eq 1 ] \
    || fail "titles not in one column"
done
