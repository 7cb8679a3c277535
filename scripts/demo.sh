#!/usr/bin/env bash
# The main job on a fresh Debian machine: install what the build needs, build, install
# TARNWELL.vst3 into ~/.vst3 and render a demo phrase through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target Tarnwell_VST3 tarnwell-render
build_dir=${TARNWELL_BUILD_DIR:-build}

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/TARNWELL.vst3"
cp -R "$build_dir/Tarnwell_artefacts/Release/VST3/TARNWELL.vst3" "$HOME/.vst3/"
echo "installed $HOME/.vst3/TARNWELL.vst3"

"$build_dir/tarnwell-render" --demo demo-tarnwell.wav
