#!/usr/bin/env bash
# Installs the Debian packages the build, the tools and the tests need. Safe to run again:
# it only calls apt-get when something is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    ccache                       # reuses compiled objects across build folders and fresh clones
    juce-modules-source          # JUCE 7 modules and CMake support (pulls in X11, ALSA, freetype... headers)
    libgtest-dev                 # unit and host tests
    libbenchmark-dev             # benchmarks
    xvfb xauth                   # a virtual display for the host test's editor and the editor benchmark
    imagemagick                  # the live view tool's grab of the real window
    clang                        # the fuzz build (scripts/fuzz.sh)
    libclang-rt-14-dev           # libFuzzer and clang's sanitizer runtimes
    dragonfly-reverb-lv2         # the open reverbs tarnwell-compare times TARNWELL against
    lv2-dev sordi                # lv2_validate and the LV2 specification it checks the bundle's turtle against
    lilv-utils                   # lv2ls: finds the LV2 bundle at its URI
    lintian                      # checks the Debian package (scripts/test-package.sh)
    libfluidsynth-dev            # the SMART scorecard plays sampled instruments through it
    fluid-soundfont-gm           # the General MIDI sound font the scorecard plays
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    echo "setup: installing ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
