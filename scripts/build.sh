#!/usr/bin/env bash
# scripts/build.sh DIR TYPE [CMAKE OPTIONS...]: configures DIR once and builds it incrementally.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
type=$2
shift 2
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
fi
cmake --build "$dir" -- -j "$(nproc)"
