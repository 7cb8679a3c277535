#!/usr/bin/env bash
# Builds what the Debian package holds and makes it with cpack:
#   build/package/tarnwell_<version>_amd64.deb
# Install it with: sudo apt-get install ./build/package/tarnwell_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target Tarnwell_VST3 Tarnwell_LV2 Tarnwell_Standalone tarnwell-render
build_dir=${TARNWELL_BUILD_DIR:-build}
(cd "$build_dir" && cpack -G DEB >/dev/null)
ls "$build_dir"/package/tarnwell_*_amd64.deb
