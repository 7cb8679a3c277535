#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) into build-fuzz/ and fuzzes each parser
# that takes outside bytes: the processor's state chunk, the VST3 wrapper's state path through
# the built bundle, and the preset file reader.
#
#   scripts/fuzz.sh                          the short run CI makes: FUZZ_SECONDS (default 30) per target
#   FUZZ_SECONDS=3600 FUZZ_JOBS=2 scripts/fuzz.sh     a long run; the corpus in build-fuzz/corpus grows
#
# Seeds come from the plug-in itself (tarnwell-fuzz-seeds writes its real chunks and preset
# files) and from the damaged preset fixtures. A finding stops the run and leaves the input as
# build-fuzz/findings/<target>/crash-* (or timeout-*, leak-*, oom-*); replay it with
#   build-fuzz/tarnwell-fuzz-<target> build-fuzz/findings/<target>/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWELL_FUZZ_BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
seed=${FUZZ_SEED:-1}
fuzz_jobs=${FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DTARNWELL_BUILD_FUZZERS=ON \
    -DTARNWELL_SANITIZE=address,undefined -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_BENCH=OFF \
    -DTARNWELL_BUILD_TOOLS=OFF
cmake --build "$build_dir" -j"$(nproc)" --target tarnwell-fuzz-state tarnwell-fuzz-vst3-state \
    tarnwell-fuzz-preset tarnwell-fuzz-seeds

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
seeds="$build_dir/seeds"
rm -rf "$seeds"
"$build_dir/tarnwell-fuzz-seeds" "$seeds"
cp tests/fixtures/presets/damaged/*.twpreset "$seeds/preset/"

for target in state vst3-state preset; do
    case $target in
        state) seed_dir=$seeds/state ;;
        vst3-state) seed_dir=$seeds/vst3 ;;
        preset) seed_dir=$seeds/preset ;;
    esac
    corpus="$build_dir/corpus/$target"
    findings="$build_dir/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "fuzz: $target for $seconds s"
    parallel=()
    ((fuzz_jobs > 1)) && parallel=(-jobs="$fuzz_jobs" -workers="$fuzz_jobs")
    status=0
    "$build_dir/tarnwell-fuzz-$target" "$corpus" "$seed_dir" -seed="$seed" -max_total_time="$seconds" \
        -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        "${parallel[@]}" > "$build_dir/fuzz-$target.log" 2>&1 || status=$?
    grep -E "^(#[0-9]+ +(INITED|DONE)|stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|finding:)" \
        "$build_dir/fuzz-$target.log" || true
    if ((status != 0)); then
        tail -n 60 "$build_dir/fuzz-$target.log" >&2
        echo "fuzz: $target found something (exit $status); the input is in $findings" >&2
        exit 1
    fi
done
