#!/usr/bin/env bash
# The main job on a fresh Debian machine: install what the build needs, build, install
# TARNWELL.vst3 into ~/.vst3 and TARNWELL.lv2 into ~/.lv2, and render a demo phrase through the plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --target Tarnwell_VST3 Tarnwell_LV2 tarnwell-render
build_dir=${TARNWELL_BUILD_DIR:-build}

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/TARNWELL.vst3"
cp -R "$build_dir/Tarnwell_artefacts/Release/VST3/TARNWELL.vst3" "$HOME/.vst3/"
echo "installed $HOME/.vst3/TARNWELL.vst3"

mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/TARNWELL.lv2"
cp -R "$build_dir/Tarnwell_artefacts/Release/LV2/TARNWELL.lv2" "$HOME/.lv2/"
echo "installed $HOME/.lv2/TARNWELL.lv2 (urn:brindlewood:tarnwell)"

"$build_dir/tarnwell-render" --demo demo-tarnwell.wav
