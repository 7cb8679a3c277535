#!/usr/bin/env bash
# The checked test legs, each in a build folder of its own (run by scripts/test.sh):
#  - build-asan: the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, built
#    without the AVX2 copies, so that it also covers the baseline code that machines without
#    AVX2 run, and with assert() kept in our own code, so that the debug-only checks (the delay
#    line's run limits) run too; the processor stress test runs TARNWELL_STRESS_SECONDS of
#    audio (default 600).
#  - build-tsan: the analysis feed with a real reader thread under ThreadSanitizer (only the
#    DSP library is built for it, no JUCE); with TARNWELL_TSAN_STATE=1 also the state tree
#    under a host's worker thread, which builds JUCE under TSan too.
# Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release -DTARNWELL_SANITIZE=address,undefined \
    -DTARNWELL_AVX2_COPIES=OFF -DTARNWELL_ASSERTIONS=ON -DTARNWELL_BUILD_BENCH=OFF
cmake --build build-asan -j"$jobs" --target tarnwell-dsp-tests tarnwell-tests tarnwell-host-test tarnwell-lv2-host-test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks in third-party code the tests host, each named with its reason in the file.
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan-suppressions.txt
export TARNWELL_STRESS_SECONDS=${TARNWELL_STRESS_SECONDS:-600}
# The hosted editor test puts a real window on the virtual display: the X libraries JUCE loads
# and unloads at run time keep allocations LeakSanitizer can no longer name, so that one test
# runs with memory errors checked but not leaks.
hosted_editor='^(Lv2)?HostedPlugin\.EditorOpens'
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs" -E "$hosted_editor"
ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
    ctest --test-dir build-asan --output-on-failure --no-tests=error -R "$hosted_editor"

# Without the AVX2 copies here too: their load-time resolvers run before ThreadSanitizer's
# runtime is set up and crash the program at start.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DTARNWELL_SANITIZE=thread \
    -DTARNWELL_AVX2_COPIES=OFF -DTARNWELL_BUILD_BENCH=OFF
cmake --build build-tsan -j"$jobs" --target tarnwell-feed-tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir build-tsan --output-on-failure --no-tests=error -L threads

# The state tree saved and restored on a worker thread while the message thread edits it
# (tests/unit/plugin/session/StateThreadsTest.cpp) needs the whole shared library, JUCE included, built
# under TSan: about 13 minutes on two cores, so only on request.
if [ "${TARNWELL_TSAN_STATE:-0}" = 1 ]; then
    cmake --build build-tsan -j"$jobs" --target tarnwell-state-thread-tests
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/tarnwell-state-thread-tests
fi
