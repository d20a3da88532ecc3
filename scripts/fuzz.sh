#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, ASan and UBSan in a build folder of their own
# (the GCC build is untouched) and runs every target, side by side, for the given seconds (60 by
# default). Each target grows a working corpus under <build>/corpus/<target> from the seeds in
# fuzz/corpus/<target>; a crash leaves its input under <build>/crashes/<target>/ and fails the run.
#   scripts/fuzz.sh [seconds] [target...]      e.g. scripts/fuzz.sh 30, scripts/fuzz.sh 300 script
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
./scripts/install-deps.sh
build_dir=${FUZZ_BUILD_DIR:-build-fuzz}
jobs=${JOBS:-$(nproc)}

# The libraries under test get coverage for the fuzzer and the same sanitizers as the targets.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DMIRELLO_FUZZ=ON -DMIRELLO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build_dir"/fuzz/fuzz_*; do targets+=("$(basename "$binary" | sed 's/^fuzz_//')"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
pids=()
for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  crashes="$build_dir/crashes/$target"
  seeds="fuzz/corpus/$target"
  mkdir -p "$corpus" "$crashes" "$build_dir/logs"
  [ -d "$seeds" ] || seeds=""
  "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" $seeds \
    >"$build_dir/logs/$target.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  log="$build_dir/logs/$target.log"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    files=$(find "$build_dir/corpus/$target" -type f | wc -l)
    echo "fuzz $target: clean, $runs runs in ${seconds}s, corpus $files files"
  else
    echo "fuzz $target: FAILED; its log, $log, ends:"
    tail -n 60 "$log"
    status=1
  fi
done
exit $status
