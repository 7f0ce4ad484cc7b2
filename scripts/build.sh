#!/usr/bin/env bash
# scripts/build.sh DIR TYPE [-DNAME=VALUE ...] [TARGET ...]
#   configures DIR when it has not been configured yet, or when an option given here differs
#   from the value DIR was configured with (options not given stay as they are), then builds the
#   targets named (everything when none are named) incrementally. A C++ compiler other than the
#   one DIR was configured with (CXX) starts DIR's configuration afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
type=$2
shift 2
options=(-DCMAKE_BUILD_TYPE="$type")
targets=()
for a in "$@"; do
  case "$a" in
    -D*) options+=("$a") ;;
    *) targets+=("$a") ;;
  esac
done

cache="$dir/CMakeCache.txt"
# The value an option has in the cache, "NAME:TYPE=VALUE" read as VALUE.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache" 2>/dev/null | head -n 1; }

if [ -f "$cache" ] && [ -n "${CXX:-}" ]; then
  want=$(command -v "$CXX" || echo "$CXX")
  if [ "$(cached CMAKE_CXX_COMPILER)" != "$want" ]; then
    rm -rf "$cache" "$dir/CMakeFiles"
  fi
fi

configure=false
if [ ! -f "$cache" ]; then
  configure=true
else
  for o in "${options[@]}"; do
    name=${o#-D}
    name=${name%%=*}
    name=${name%%:*}
    [ "$(cached "$name")" = "${o#*=}" ] || configure=true
  done
fi
if $configure; then
  cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
fi
cmake --build "$dir" ${targets[@]+--target "${targets[@]}"} -- -j "$(nproc)"
