#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the Linux build's
# tests, the sanitizer legs (scripts/test-sanitizers.sh), a short fuzzing run
# (scripts/fuzz.sh), then the Windows module cross-built with MinGW-w64 and run under Wine.
# TARNWELL_SKIP_SANITIZERS=1, TARNWELL_SKIP_FUZZ=1 and TARNWELL_SKIP_WINDOWS=1 leave parts out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
build_dir=${TARNWELL_BUILD_DIR:-build}
# One virtual display for the whole run, so the tests that put real windows on screen run too.
ctest_display=()
command -v xvfb-run >/dev/null && ctest_display=(xvfb-run -a -s "-screen 0 1920x1080x24")
"${ctest_display[@]}" ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)"

if [[ "${TARNWELL_SKIP_SANITIZERS:-0}" != 1 ]]; then
    bash scripts/test-sanitizers.sh
fi
if [[ "${TARNWELL_SKIP_FUZZ:-0}" != 1 ]]; then
    bash scripts/fuzz.sh
fi

if [[ "${TARNWELL_SKIP_WINDOWS:-0}" != 1 ]]; then
    bash scripts/build-windows.sh
    bash scripts/test-windows.sh
fi
