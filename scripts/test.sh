#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the Linux build's
# tests, the Debian package installed and removed (scripts/test-package.sh), the sanitizer legs
# (scripts/test-sanitizers.sh), a short fuzzing run (scripts/fuzz.sh), then the Windows module
# cross-built with MinGW-w64 and run under Wine, and its installer (scripts/test-windows-installer.sh).
# TARNWELL_SKIP_PACKAGE=1, TARNWELL_SKIP_SANITIZERS=1, TARNWELL_SKIP_FUZZ=1 and
# TARNWELL_SKIP_WINDOWS=1 leave parts out.
set -euo pipefail
cd "$(dirname "$0")/.."
# Each leg says how long it took, so a slow one shows in CI's log.
run_start=$SECONDS
leg() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "test.sh: leg '$name' took $((SECONDS - start)) s (run so far $((SECONDS - run_start)) s)"
}

leg setup bash scripts/setup.sh
leg build bash scripts/build.sh
build_dir=${TARNWELL_BUILD_DIR:-build}
# One virtual display for the whole run, so the tests that put real windows on screen run too.
# Now and then a test process loses its connection to the virtual display at start and dies of
# SIGPIPE before its first line runs; a test that fails is therefore run once more, and only a
# second failure fails the leg (the first one's output stays in the log).
ctest_display=()
command -v xvfb-run >/dev/null && ctest_display=(xvfb-run -a -s "-screen 0 1920x1080x24")
leg tests "${ctest_display[@]}" ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)" \
    --repeat until-pass:2

if [[ "${TARNWELL_SKIP_PACKAGE:-0}" != 1 ]]; then
    leg package bash scripts/test-package.sh
fi
if [[ "${TARNWELL_SKIP_SANITIZERS:-0}" != 1 ]]; then
    leg sanitizers bash scripts/test-sanitizers.sh
fi
if [[ "${TARNWELL_SKIP_FUZZ:-0}" != 1 ]]; then
    leg fuzz bash scripts/fuzz.sh
fi

if [[ "${TARNWELL_SKIP_WINDOWS:-0}" != 1 ]]; then
    leg windows-build bash scripts/build-windows.sh
    leg windows-tests bash scripts/test-windows.sh
    leg windows-installer bash scripts/test-windows-installer.sh
fi
echo "test.sh: every leg passed in $((SECONDS - run_start)) s"
