#!/usr/bin/env bash
# Configures and builds everything (plug-in, tools, tests, benchmarks) into build/.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWELL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)" "$@"
