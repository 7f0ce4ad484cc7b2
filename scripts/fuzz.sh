#!/usr/bin/env bash
# scripts/fuzz.sh [RUNS] [TARGET...]: builds the libFuzzer targets with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-fuzz/, or $FUZZ_BUILD_DIR) and runs each for RUNS
# inputs (default 1000000), all at once. The checked-in seeds (tests/fuzz/corpus/<target>/)
# are read but never written; what a run learns goes to build-fuzz/corpus/<target>/. An input
# that fails is copied to tests/fuzz/regressions/<target>/, which the ordinary test run reads,
# and the script exits with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(numbertext picturefile iconwriting namepattern criteria linkitem)
dir=${FUZZ_BUILD_DIR:-build-fuzz}

if [ ! -f "$dir/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFORMSUITE_FUZZ=ON -DFORMSUITE_BENCH=OFF -DFORMSUITE_ONLY=pressme >/dev/null
fi
cmake --build "$dir" --target "${targets[@]/#/fuzz_}" -- -j "${FUZZ_JOBS:-6}"

# Qt's offscreen platform; leaks are checked by LeakSanitizer at the end of every input.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
pids=()
for t in "${targets[@]}"; do
  # A parser's run takes microseconds: one over a second is a hang (an exponential pattern,
  # a loop that does not end). Decoding a picture of absurd size may take longer.
  case $t in namepattern|criteria|linkitem) timeout=1 ;; *) timeout=10 ;; esac
  mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t"
  "$dir/bin/fuzz_$t" -runs="$runs" -max_len=4096 -timeout=$timeout -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" "tests/fuzz/corpus/$t" >"$dir/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    echo "fuzz_$t: $(grep -E '^#[0-9]+.*DONE' "$dir/fuzz_$t.log" | tail -1)"
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$dir/fuzz_$t.log" | sed "s/^/  /"
  else
    status=1
    echo "fuzz_$t FAILED: see $dir/fuzz_$t.log"
    for a in "$dir/artifacts/$t"/*; do
      [ -f "$a" ] || continue
      cp "$a" "tests/fuzz/regressions/$t/"
      echo "  kept $(basename "$a") in tests/fuzz/regressions/$t/"
    done
  fi
done
exit $status
