#!/usr/bin/env bash
# Fuzzes the Targa reader, the settings file loader, makeFilePath, the replay reader
# and the online packet decoder, all at once, each for the given number of seconds (default 600), with clang's
# libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   tests/fuzz/fuzz.sh [seconds] [build folder, default build-fuzz]
# New inputs that reach new code go to build-fuzz/corpus/<target>/ (merge the
# small ones worth keeping into tests/fuzz/corpus/<target>/); a crash is saved
# as build-fuzz/crashes/<target>/crash-* and should be committed to
# tests/fuzz/corpus/<target>/ once fixed, where the test suite replays it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
seconds="${1:-600}"
build="${2:-build-fuzz}"
if ! command -v clang++ >/dev/null; then
    echo "clang++ is needed: apt-get install clang" >&2
    exit 1
fi
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZIMBREL_FUZZ=ON -DZIMBREL_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined" >/dev/null
# The libraries the targets link are built with the fuzzer's coverage and the sanitizers too.
cmake --build "$build" -j3 --target fuzz_targa fuzz_settings fuzz_path fuzz_replay fuzz_packet

pids=()
for target in targa settings path replay packet; do
    mkdir -p "$build/corpus/$target" "$build/crashes/$target"
    (
        cd "$build/crashes/$target"
        # The seed corpus is read but never written; finds go to the build's corpus.
        "../../tests/fuzz/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 \
            -print_final_stats=1 "../../corpus/$target" "$OLDPWD/tests/fuzz/corpus/$target" \
            >"../$target.log" 2>&1
    ) &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || status=1
done
for target in targa settings path replay packet; do
    echo "== $target: $(grep -E '^stat::number_of_executed_units' "$build/crashes/$target.log" | tail -1)," \
        "$(ls "$build/corpus/$target" | wc -l) corpus files," \
        "$(ls "$build/crashes/$target" | wc -l) crashes (log: $build/crashes/$target.log)"
done
exit $status
