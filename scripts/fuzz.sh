#!/usr/bin/env bash
# Builds the file-reader fuzzers with clang (address and undefined-behaviour sanitizers) and runs
# each for a bounded time. Usage: scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]
# QUORVEL_FUZZ_SEED fixes the random seed, so a short run (the test script's) is repeatable.
# Targets: estimate_text parts legacy style conf print_data. Findings land in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(estimate_text parts legacy style conf print_data)
build=$root/build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -g -O1"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQUORVEL_BUILD_GUI=OFF \
  -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build "$build" -j2 --target fuzz_make_seeds $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
"$build/bin/fuzz_make_seeds" "$build/corpus/estimate_text" "$build/corpus/parts"
mkdir -p "$build/corpus/legacy" "$build/corpus/style" "$build/corpus/conf" "$build/corpus/print_data" \
  "$build/findings"
# Print data is estimate text with its title block.
cp "$build/corpus/estimate_text/sample.est2" "$build/corpus/print_data/"
# The factory styles and settings are the seeds of their readers.
cp "$root"/factory/style/* "$build/corpus/style/"
cp "$root"/factory/conf/* "$build/corpus/conf/"
seed=()
[ -z "${QUORVEL_FUZZ_SEED:-}" ] || seed=("-seed=$QUORVEL_FUZZ_SEED")
failed=0
for target in "${targets[@]}"; do
  echo "fuzz_$target: ${seconds}s"
  log="$build/findings/fuzz_$target.log"
  if (cd "$build/findings" && "$build/bin/fuzz_$target" "${seed[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 "$build/corpus/$target" >"$log" 2>&1); then
    tail -n 6 "$log"
  else
    echo "fuzz_$target found a problem; the input and its report are in $build/findings ($log)"
    tail -n 40 "$log"
    failed=1
  fi
done
exit $failed
