#!/usr/bin/env bash
# scripts/format.sh           formats every C++ file of the tree in place by .clang-format
# scripts/format.sh --check   changes nothing; lists the files that do not follow .clang-format
#                             and exits with status 1 when there is one (2 when clang-format 14
#                             is missing: scripts/setup.sh installs it)
# The files are the .cpp and .h files under the folders named in `folders` below, the one list
# of what the style covers (ctest's unit.format.TreeFollowsClangFormat runs the check).
set -euo pipefail
cd "$(dirname "$0")/.."

folders=(bench gallery programs shell tests tools)

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

# The style is written for clang-format 14; another version lays some lines out otherwise, so
# only 14 is taken.
formatter=""
for candidate in "${CLANG_FORMAT:-}" clang-format-14 clang-format; do
  [ -n "$candidate" ] && command -v "$candidate" >/dev/null || continue
  if "$candidate" --version | grep -qE 'version 14\.'; then
    formatter=$candidate
    break
  fi
done
if [ -z "$formatter" ]; then
  echo "scripts/format.sh: clang-format 14 not found (Debian: apt-get install clang-format-14)" >&2
  exit 2
fi

files() { find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z; }

if ! $check; then
  files | xargs -0 -r -n 32 "$formatter" -i --style=file
  exit 0
fi

# clang-format warns once for each file that it would change (and exits 0); any other end is
# a failure of its own, which fails the check as well.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
status=0
files | xargs -0 -r -n 32 -P 4 "$formatter" --dry-run --ferror-limit=1 --style=file 2>"$report" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$report" >&2
  echo "scripts/format.sh: $formatter failed (status $status)" >&2
  exit 2
fi
unformatted=$(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' "$report" | sort -u)
if [ -n "$unformatted" ]; then
  echo "These files do not follow .clang-format (scripts/format.sh formats them):"
  sed 's/^/  /' <<<"$unformatted"
  exit 1
fi
