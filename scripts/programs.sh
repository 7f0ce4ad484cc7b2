#!/usr/bin/env bash
# scripts/programs.sh [README]: the README's table of programs, the one list of them, as
# "name<TAB>title<TAB>Russian description<TAB>English description" lines in the table's order.
# CMake's catalogue and ./run both read the table through this, and only through this.
#
#   | Program | Title | Описание | What it shows |
#   | `pressme` | Нажми меня | Кнопка со шрифтом ... | A button with a design-time font ... |
#
# A row of three cells has no Russian description (the English one stands in the third).
set -euo pipefail
readme=${1:-"$(dirname "$0")/../README.md"}
LC_ALL=C awk -F '|' '
  /^\| `[a-z0-9]+` \|/ {
    n = 0
    for (i = 2; i < NF; i++) {
      cell = $i
      gsub(/`/, "", cell); gsub(/^ +| +$/, "", cell)
      c[++n] = cell
    }
    if (n == 3) { c[4] = c[3]; c[3] = "" }
    printf "%s\t%s\t%s\t%s\n", c[1], c[2], c[3], c[4]
  }' "$readme"
