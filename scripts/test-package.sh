#!/usr/bin/env bash
# Makes the Debian package from the build (cpack) and tries it as a user would get it:
#   - lintian finds no error in it, and it holds what it should where it should;
#   - apt-get installs it; lv2ls finds the LV2 in /usr/lib/lv2; the VST3 host test
#     (tarnwell-host-test) passes on the copy in /usr/lib/vst3; tarnwell-render --demo runs
#     from /usr/bin;
#   - removing it (purge) leaves none of its files.
# Installs into the system, so it needs root or sudo; the package is removed again however the
# checks end. Prints one line per check and closes with "N passed, N failed".
#
# Environment: TARNWELL_BUILD_DIR (default build; everything in it already built).
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "$ROOT/${TARNWELL_BUILD_DIR:-build}" && pwd)"
WORK="$BUILD/package-test"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

source "$ROOT/scripts/check-lines.sh"

rm -rf "$WORK" && mkdir -p "$WORK"
CHECK_LOG="$WORK/last-check.txt"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
deb="$BUILD/package/tarnwell_${version}_amd64.deb"
rm -f "$BUILD"/package/tarnwell_*.deb

# --- The package file ------------------------------------------------------------------
check "cpack makes tarnwell_${version}_amd64.deb" bash -c "cd '$BUILD' && cpack -G DEB && test -f '$deb'"
if [[ ! -f "$deb" ]]; then
    finish
fi
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$WORK/contents.txt"
for path in /usr/lib/vst3/TARNWELL.vst3/Contents/x86_64-linux/TARNWELL.so /usr/lib/lv2/TARNWELL.lv2/manifest.ttl \
    /usr/bin/tarnwell /usr/bin/tarnwell-render /usr/share/applications/tarnwell.desktop \
    /usr/share/icons/hicolor/256x256/apps/tarnwell.png /usr/share/doc/tarnwell/manual.md \
    /usr/share/doc/tarnwell/CHANGELOG.md /usr/share/doc/tarnwell/copyright /usr/share/doc/tarnwell/changelog.gz; do
    check "the package holds $path" grep -qx "$path" "$WORK/contents.txt"
done
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
check "its dependencies come from what the binaries link" grep -q 'libc6 (>=' <<<"$depends"
# lintian's warnings and notes are shown; an error fails.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$WORK/lintian.txt" 2>&1
lintian_status=$?
cat "$WORK/lintian.txt"
check "lintian finds no error" test "$lintian_status" = 0

# --- Installed --------------------------------------------------------------------------
if dpkg-query -W -f='${Status}' tarnwell 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAIL a tarnwell package is installed already; remove it before this test"
    failed=$((failed + 1))
    finish
fi
remove_package() { "${sudo_cmd[@]}" apt-get purge -y -qq tarnwell >/dev/null 2>&1 || true; }
trap remove_package EXIT

check "apt-get installs it" env DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb"
dpkg-query -L tarnwell >"$WORK/installed.txt" 2>/dev/null
check "lv2ls lists urn:brindlewood:tarnwell from /usr/lib/lv2" \
    bash -c "LV2_PATH=/usr/lib/lv2 lv2ls | grep -qx urn:brindlewood:tarnwell"
check "lv2info finds its bundle in /usr/lib/lv2" \
    bash -c "LV2_PATH=/usr/lib/lv2 lv2info urn:brindlewood:tarnwell | grep -q 'file:///usr/lib/lv2/TARNWELL.lv2/'"
display=()
[[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null && display=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
check "the VST3 host test passes on /usr/lib/vst3/TARNWELL.vst3" \
    env TARNWELL_VST3_BUNDLE=/usr/lib/vst3/TARNWELL.vst3 "${display[@]}" "$BUILD/tarnwell-host-test"
check "tarnwell-render --demo runs from /usr/bin" \
    bash -c "cd '$WORK' && /usr/bin/tarnwell-render --demo demo.wav && test \$(stat -c %s demo.wav) -gt 100000"
check "the standalone finds every library it links" bash -c "! ldd /usr/bin/tarnwell | grep -q 'not found'"

# --- Removed ----------------------------------------------------------------------------
check "apt-get purge removes it" env DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get purge -y -qq tarnwell
trap - EXIT
# Folders the package shares with others (/usr/bin, /usr/lib/lv2...) stay; its own files must not.
left="$(while read -r path; do [[ -e "$path" && ! -d "$path" ]] && echo "$path"; done <"$WORK/installed.txt")"
check "no file of it is left" test -z "$left"
[[ -n "$left" ]] && echo "left behind: $left"
for folder in /usr/lib/vst3/TARNWELL.vst3 /usr/lib/lv2/TARNWELL.lv2 /usr/share/doc/tarnwell; do
    check "$folder is gone" test ! -e "$folder"
done

finish
