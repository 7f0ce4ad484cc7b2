#!/usr/bin/env bash
# scripts/sources.sh OUT FILE...: copies a program's own source files into OUT (the launcher
# shows them) and writes OUT/handlers.tsv, where each handler is defined, found in the sources
# themselves: one line "form<TAB>handler<TAB>file<TAB>first line<TAB>last line" for every
# definition "void Class::Name_Event(...)" that starts a line, up to the "}" that starts a line
# (or to the end of that line, for a handler written on one).
set -euo pipefail
out=$1
shift
mkdir -p "$out"
# A file no longer among the sources is not shown either.
find "$out" -maxdepth 1 -type f ! -name handlers.tsv -delete
tmp=$(mktemp "$out/.handlers.XXXXXX")
trap 'rm -f "$tmp"' EXIT
for f in "$@"; do
  name=$(basename "$f")
  cp -f "$f" "$out/$name.tmp" && mv -f "$out/$name.tmp" "$out/$name"
  LC_ALL=C awk -v file="$name" '
    match($0, /^void [A-Za-z_][A-Za-z0-9_]*::[A-Za-z0-9]+_[A-Za-z0-9_]+\(/) {
      head = substr($0, 6, RLENGTH - 6)
      split(head, part, "::")
      form = part[1]; handler = part[2]; first = NR
      # A handler written on one line ends on it.
      if ($0 ~ /\{.*\}[ \t]*$/) {
        printf "%s\t%s\t%s\t%d\t%d\n", form, handler, file, first, NR
        first = 0
      }
      next
    }
    /^}/ && first {
      printf "%s\t%s\t%s\t%d\t%d\n", form, handler, file, first, NR
      first = 0
    }' "$f" >> "$tmp"
done
mv -f "$tmp" "$out/handlers.tsv"
trap - EXIT
