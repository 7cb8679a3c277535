#!/usr/bin/env bash
# Remakes the manual's pictures from the built editor, live on the demo phrase:
#   scripts/manual-images.sh            -> docs/images/*.png and the standalone's icon,
#                                          packaging/linux/tarnwell.png
#   scripts/manual-images.sh FOLDER     -> FOLDER/*.png and FOLDER/tarnwell.png (the test leg's check)
# Builds tarnwell-manual-shots first when it is missing (under the shared build lock, except in
# CI). Look at the pictures before committing them.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TARNWELL_BUILD_DIR:-build}
tool="$build_dir/tarnwell-manual-shots"

if [[ $# -gt 0 ]]; then
    folder=$1
    icon="$folder/tarnwell.png"
else
    folder=docs/images
    icon=packaging/linux/tarnwell.png
fi

if [[ ! -x "$tool" ]]; then
    lock=()
    [[ "${CI:-}" != true ]] && lock=(flock /tmp/tarnwell-build.lock)
    "${lock[@]}" cmake --build "$build_dir" -j"$(nproc)" --target tarnwell-manual-shots
fi

# The editor paints without a window on screen, but JUCE still wants a display to start its GUI.
display=()
[[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null && display=(xvfb-run -a -s "-screen 0 1280x1024x24")
mkdir -p "$folder"
"${display[@]}" "$tool" "$folder" "$icon"
