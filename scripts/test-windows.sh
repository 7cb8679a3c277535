#!/usr/bin/env bash
# Tests the Windows module that scripts/build-windows.sh made:
#   - the file itself: a stripped 64-bit DLL in the VST3 bundle layout, exporting exactly
#     GetPluginFactory, InitDll and ExitDll, importing only Windows system DLLs, and holding
#     JUCE's UI Automation bridge for screen readers;
#   - the module at work: tests/windows/ is a small VST3 host, built here with MinGW and
#     run under Wine, that loads the module, processes, saves and restores state, reads
#     the parameters and the version resource, and unloads it.
# Prints one line per check and closes with "N passed, N failed"; exits non-zero on failure.
#
# Environment: TARNWELL_WIN_BUILD (default build-win), TARNWELL_WIN_MODULE (the module to test,
# default the build's; the installer test names the installed copy), TARNWELL_WINEPREFIX (the
# Wine prefix, made on first use; default ~/.cache/tarnwell-wine), TARNWELL_BUILD_LOCK.
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARNWELL_WIN_BUILD:-$ROOT/build-win}"
BUNDLE="$BUILD/Tarnwell_artefacts/Release/VST3/TARNWELL.vst3"
MODULE="${TARNWELL_WIN_MODULE:-$BUNDLE/Contents/x86_64-win/TARNWELL.vst3}"
HOST_DIR="$BUILD/windows-host"
HOST="$HOST_DIR/tarnwell-windows-host.exe"
TRIPLE=x86_64-w64-mingw32
# The host's compile shares the build lock, except in CI (see scripts/build-windows.sh).
if [[ "${CI:-}" == true ]]; then
    BUILD_LOCK="${TARNWELL_BUILD_LOCK-}"
else
    BUILD_LOCK="${TARNWELL_BUILD_LOCK-/tmp/tarnwell-build.lock}"
fi
# A host run takes seconds; a hang (a deadlock at unload, a Wine dialog) must not stall CI.
HOST_TIMEOUT_SECONDS=600

export WINEPREFIX="${TARNWELL_WINEPREFIX:-$HOME/.cache/tarnwell-wine}"
export WINEDEBUG=-all
# No Mono or Gecko installers when the prefix is made; no window system needed.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

source "$ROOT/scripts/check-lines.sh"

if [[ ! -f "$MODULE" ]]; then
    echo "FAIL $MODULE is missing: run scripts/build-windows.sh first"
    failed=1
    finish
fi

# --- The file --------------------------------------------------------------------------
objdump_p="$("$TRIPLE-objdump" -p "$MODULE")"
exports="$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$objdump_p" | sed -n 's/^\s*\[ *[0-9]*\] //p' | sort | tr '\n' ' ')"
imports="$(sed -n 's/^\s*DLL Name: //p' <<<"$objdump_p" | tr 'A-Z' 'a-z' | sort -u)"
echo "exports: $exports"
echo "imports: $(tr '\n' ' ' <<<"$imports")"

check "module is a 64-bit DLL" grep -qE 'Magic.*PE32\+' <<<"$objdump_p"
check "module is marked as a DLL" grep -qx $'\tDLL' <<<"$objdump_p"
check "module is stripped" grep -qx $'\tsymbols stripped' <<<"$objdump_p"
debug_sections="$("$TRIPLE-objdump" -h "$MODULE" | grep '\.debug')"
check "module has no debug sections" test -z "$debug_sections"
check "exports are exactly ExitDll GetPluginFactory InitDll" test "$exports" = "ExitDll GetPluginFactory InitDll "
foreign_imports="$(grep -E '^(lib|zlib)' <<<"$imports")"
check "no MinGW runtime or third-party DLL is imported" test -z "$foreign_imports"
# A screen reader on Windows reads the editor through JUCE's UI Automation bridge, which loads
# UIAutomationCore.dll when a client first asks the window for its elements; no Wine run shows
# that, so the module is checked for the bridge and for the panel's own accessible names.
module_strings="$("$TRIPLE-strings" "$MODULE")"
check "module carries JUCE's UI Automation bridge" grep -q UiaReturnRawElementProvider <<<"$module_strings"
check "module carries the panel's accessible names" grep -q "Pre-delay sync" <<<"$module_strings"

# --- The test host ---------------------------------------------------------------------
SDK=/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
# The version the module must report is the project's, as the Windows build configured it.
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
build_host() {
    mkdir -p "$HOST_DIR"
    local cxx=("$TRIPLE-g++-posix" -std=c++17 -O2 -isystem "$SDK" "-DTARNWELL_VERSION=\"$VERSION\""
        -DTARNWELL_VERSION_MAJOR="${VERSION%%.*}" -DTARNWELL_VERSION_MINOR="$(cut -d. -f2 <<<"$VERSION")"
        -DTARNWELL_VERSION_PATCH="${VERSION##*.}")
    local sdk_sources=(pluginterfaces/base/funknown.cpp pluginterfaces/base/coreiids.cpp
        public.sdk/source/vst/vstinitiids.cpp public.sdk/source/common/memorystream.cpp)
    local objects=()
    for source in "${sdk_sources[@]}"; do
        objects+=("$HOST_DIR/$(basename "$source" .cpp).o")
        "${cxx[@]}" -w -c "$SDK/$source" -o "${objects[-1]}" || return 1
    done
    for source in "$ROOT"/tests/windows/*.cpp; do
        objects+=("$HOST_DIR/$(basename "$source" .cpp).o")
        "${cxx[@]}" -Wall -Wextra -Wshadow -c "$source" -o "${objects[-1]}" || return 1
    done
    "${cxx[@]}" -static -static-libgcc -static-libstdc++ "${objects[@]}" -lversion -lole32 -o "$HOST"
}
export -f build_host
export HOST_DIR HOST TRIPLE SDK ROOT VERSION
# A host built from the same sources for the same version is used again (the installer test
# runs these checks a second time, on the installed copy).
host_is_current() {
    [[ -x "$HOST" && -f "$HOST_DIR/version" && "$(cat "$HOST_DIR/version")" == "$VERSION" ]] &&
        [[ -z "$(find "$ROOT/tests/windows" "${BASH_SOURCE[0]}" -newer "$HOST")" ]]
}
build_host_locked() {
    host_is_current && return
    rm -f "$HOST_DIR/version"
    [[ -z "$BUILD_LOCK" ]] && { build_host && echo "$VERSION" >"$HOST_DIR/version"; return; }
    flock "$BUILD_LOCK" bash -c 'waited=$(($(date +%s) - $1))
        ((waited > 1)) && echo "(waited $waited s for the build lock)"; build_host' locked "$(date +%s)" &&
        echo "$VERSION" >"$HOST_DIR/version"
}
if ! build_host_locked; then
    echo "FAIL the Windows test host builds"
    failed=$((failed + 1))
    finish
fi

# The first run makes the Wine prefix (about 15 s).
host_output="$(timeout "$HOST_TIMEOUT_SECONDS" wine "$HOST" "Z:${MODULE//\//\\}" 2>"$HOST_DIR/wine-stderr.txt" | tr -d '\r')"
host_status=$?
echo "$host_output"
passed=$((passed + $(grep -c '^PASS ' <<<"$host_output")))
failed=$((failed + $(grep -c '^FAIL ' <<<"$host_output")))
# Exit code 1 only says that some check failed; anything else is a crash or a hang.
ran_to_end=no
grep -qx END <<<"$host_output" && ((host_status <= 1)) && ran_to_end=yes
check "the host ran to the end and unloaded the module" test "$ran_to_end" = yes
if [[ $ran_to_end != yes ]]; then
    echo "host exit status $host_status; the end of what Wine printed:"
    tail -n 40 "$HOST_DIR/wine-stderr.txt"
fi

# Anything imported must exist among Wine's own Windows system DLLs.
for dll in $imports; do
    check "imported $dll is a Windows system DLL" test -f "$WINEPREFIX/drive_c/windows/system32/$dll"
done

finish
