#!/usr/bin/env bash
# Cross-builds TARNWELL.vst3 for 64-bit Windows with MinGW-w64, from the same sources and
# the same CMake project as the Linux build, and its installer with NSIS.
#
#   scripts/build-windows.sh
#
# Installs the Debian packages it needs, builds static libpng and libjpeg for MinGW once
# into a cache folder outside the source tree (Debian's JUCE expects them from the system
# and Debian has no MinGW builds of them), then builds the plug-in into build-win/:
#   build-win/Tarnwell_artefacts/Release/VST3/TARNWELL.vst3/Contents/x86_64-win/TARNWELL.vst3
#   build-win/TARNWELL-<version>-win64-setup.exe
#
# Environment: TARNWELL_WIN_DEPS (cache folder, default ~/.cache/tarnwell-win-deps),
# TARNWELL_WIN_BUILD (build folder, default build-win), JOBS (default 2),
# TARNWELL_BUILD_LOCK (lock file shared with other builds; empty for none).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="${TARNWELL_WIN_DEPS:-$HOME/.cache/tarnwell-win-deps}"
BUILD="${TARNWELL_WIN_BUILD:-$ROOT/build-win}"
JOBS="${JOBS:-2}"
TRIPLE=x86_64-w64-mingw32
TOOLCHAIN="$ROOT/cmake/toolchains/mingw-w64-x86_64.cmake"
# Every compile step shares one lock with the other builds on this machine. CI runs alone
# (and may itself be run under that lock), so there it builds without it.
if [[ "${CI:-}" == true ]]; then
    BUILD_LOCK="${TARNWELL_BUILD_LOCK-}"
else
    BUILD_LOCK="${TARNWELL_BUILD_LOCK-/tmp/tarnwell-build.lock}"
fi
# Bumped whenever the way the libraries are built changes, so old caches are rebuilt.
DEPS_RECIPE=1

PACKAGES=(cmake ninja-build make dpkg-dev xz-utils juce-modules-source
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev wine wine64
    nsis)   # makensis: the installer

log() { printf '== [%4d s] %s\n' "$SECONDS" "$*"; }
# Runs a command under the build lock, saying how long it waited for other builds.
locked() {
    [[ -z "$BUILD_LOCK" ]] && { "$@"; return; }
    flock "$BUILD_LOCK" bash -c 'waited=$(($(date +%s) - $1)); shift
        ((waited > 1)) && echo "== waited $waited s for the build lock"; exec "$@"' locked "$(date +%s)" "$@"
}

install_packages() {
    local missing=()
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    if ((${#missing[@]})); then
        # As scripts/setup.sh does: through sudo when not run as root.
        local sudo_cmd=()
        [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
        log "installing ${missing[*]}"
        "${sudo_cmd[@]}" apt-get update -qq
        DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# apt-get with a private list of Debian's source indexes, so the machine's own apt
# configuration stays as it is.
APT_SOURCE_OPTIONS=()
prepare_source_apt() {
    local apt_dir="$DEPS/apt"
    mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial"
    local system_sources
    system_sources="$(grep -ls '^Types:.*\bdeb\b' /etc/apt/sources.list.d/*.sources | grep -i debian || true)"
    if [[ -n "$system_sources" ]]; then
        sed 's/^Types:.*/Types: deb-src/' $system_sources > "$apt_dir/parts/debian-src.sources"
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt_dir/parts/debian-src.list"
    fi
    APT_SOURCE_OPTIONS=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/parts"
        -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
        -o "APT::Sandbox::User=root")
    apt-get "${APT_SOURCE_OPTIONS[@]}" update -qq
}

# Unpacks Debian's source package (with Debian's patches applied) into $DEPS/src and
# prints the folder. The newest version whose files the mirror still has is taken.
fetch_debian_source() {
    local package="$1" downloads="$DEPS/src/$1-download"
    rm -rf "$downloads" && mkdir -p "$downloads"
    local versions
    versions="$(apt-cache "${APT_SOURCE_OPTIONS[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -rV)"
    for version in $versions; do
        if (cd "$downloads" && apt-get "${APT_SOURCE_OPTIONS[@]}" source -qq --download-only "$package=$version") >&2 2>/dev/null; then
            local unpacked="$DEPS/src/$package"
            rm -rf "$unpacked"
            dpkg-source --no-check -x "$downloads"/*.dsc "$unpacked" >/dev/null
            echo "$unpacked"
            return
        fi
        rm -f "$downloads"/*
    done
    echo "no downloadable source of $package" >&2
    return 1
}

build_libpng() {
    local source="$1" build="$DEPS/build/libpng"
    rm -rf "$build" && mkdir -p "$build"
    (cd "$build" && "$source/configure" --quiet --host="$TRIPLE" --prefix="$DEPS" \
        --disable-shared --enable-static \
        CC="$TRIPLE-gcc-posix" AR="$TRIPLE-ar" RANLIB="$TRIPLE-ranlib" CFLAGS="-O2")
    locked make -s -C "$build" -j"$JOBS" LIBTOOLFLAGS=--silent libpng16.la
    mkdir -p "$DEPS/include" "$DEPS/lib"
    cp "$build/.libs/libpng16.a" "$DEPS/lib/"
    cp "$source"/{png.h,pngconf.h} "$build/pnglibconf.h" "$DEPS/include/"
}

build_libjpeg() {
    local source="$1" build="$DEPS/build/libjpeg"
    rm -rf "$build"
    cmake -S "$source" -B "$build" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$DEPS" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
    locked cmake --build "$build" -j"$JOBS" --target jpeg-static
    mkdir -p "$DEPS/include" "$DEPS/lib"
    cp "$build/libjpeg.a" "$DEPS/lib/"
    # jpegint.h too: JUCE's loader asks for the library's internal declarations.
    cp "$source"/{jpeglib.h,jmorecfg.h,jerror.h,jpegint.h} "$build/jconfig.h" "$DEPS/include/"
    # JUCE includes jpeglib.h inside a namespace after <windows.h>; the library's guard
    # against rpcndr.h's boolean would then leave the namespace without the type.
    sed -i '/^#ifndef __RPCNDR_H__/,/^#endif/c\typedef unsigned char boolean;' "$DEPS/include/jconfig.h"
}

build_image_libraries() {
    local stamp="$DEPS/.complete-$DEPS_RECIPE"
    if [[ -f "$stamp" ]]; then
        log "static libpng and libjpeg already in $DEPS"
        return
    fi
    log "cross-building static libpng and libjpeg into $DEPS"
    rm -rf "$DEPS/include" "$DEPS/lib" "$DEPS/build" "$DEPS/src" "$DEPS"/.complete-*
    mkdir -p "$DEPS"
    prepare_source_apt
    build_libpng "$(fetch_debian_source libpng1.6)"
    build_libjpeg "$(fetch_debian_source libjpeg-turbo)"
    # Only the headers and the static libraries are kept.
    rm -rf "$DEPS/build" "$DEPS/src" "$DEPS/apt"
    touch "$stamp"
}

build_plugin() {
    log "configuring $BUILD"
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DTARNWELL_WIN_DEPS="$DEPS" \
        -DTARNWELL_BUILD_TESTS=OFF -DTARNWELL_BUILD_BENCH=OFF -DTARNWELL_BUILD_TOOLS=OFF >/dev/null
    log "building Tarnwell_VST3 and its installer"
    locked cmake --build "$BUILD" -j"$JOBS" --target Tarnwell_VST3 tarnwell-installer
    log "built $BUILD/Tarnwell_artefacts/Release/VST3/TARNWELL.vst3/Contents/x86_64-win/TARNWELL.vst3"
    log "built $(ls "$BUILD"/TARNWELL-*-win64-setup.exe)"
}

install_packages
build_image_libraries
build_plugin
