#!/usr/bin/env bash
# Tries the Windows installer that scripts/build-windows.sh made, under Wine, as an unattended
# deployment would:
#   - the silent install (/S) puts TARNWELL.vst3 into C:\Program Files\Common Files\VST3, where
#     VST3 hosts look, and registers the uninstaller in the 64-bit list of programs;
#   - the Windows tests (scripts/test-windows.sh) pass on the installed copy;
#   - the silent uninstall removes the bundle, its own folder and the registration.
# Prints one line per check and closes with "N passed, N failed"; exits non-zero on failure.
#
# Environment: TARNWELL_WIN_BUILD (default build-win), TARNWELL_WINEPREFIX (as test-windows.sh).
set -uo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TARNWELL_WIN_BUILD:-$ROOT/build-win}"
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt" 2>/dev/null)"
INSTALLER="$BUILD/TARNWELL-$VERSION-win64-setup.exe"
BUILT_MODULE="$BUILD/Tarnwell_artefacts/Release/VST3/TARNWELL.vst3/Contents/x86_64-win/TARNWELL.vst3"
# A hang (a dialog the silent mode should never show) must not stall CI.
TIMEOUT_SECONDS=300

export WINEPREFIX="${TARNWELL_WINEPREFIX:-$HOME/.cache/tarnwell-wine}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

DRIVE_C="$WINEPREFIX/drive_c"
INSTALLED_BUNDLE="$DRIVE_C/Program Files/Common Files/VST3/TARNWELL.vst3"
INSTALLED_MODULE="$INSTALLED_BUNDLE/Contents/x86_64-win/TARNWELL.vst3"
UNINSTALLER="$DRIVE_C/Program Files/Brindlewood/TARNWELL/Uninstall.exe"
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brindlewood TARNWELL'

source "$ROOT/scripts/check-lines.sh"
# Runs a Windows program and waits until every process it started has ended: the uninstaller
# copies itself to the temporary folder and goes on from there.
run_windows() {
    timeout "$TIMEOUT_SECONDS" wine "$@" && timeout "$TIMEOUT_SECONDS" wineserver -w
}
# One value of the uninstaller's entry, as the 64-bit registry view holds it.
registered() {
    wine reg query "$UNINSTALL_KEY" /v "$1" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

if [[ ! -f "$INSTALLER" ]]; then
    echo "FAIL the installer ${INSTALLER} is missing: run scripts/build-windows.sh first"
    failed=1
    finish
fi
# A run that stopped half-way may have left an installed copy behind.
[[ -f "$UNINSTALLER" ]] && run_windows "$UNINSTALLER" /S

check "the silent install ends without a dialog" run_windows "$INSTALLER" /S
check "the bundle is in C:\\Program Files\\Common Files\\VST3" test -f "$INSTALLED_MODULE"
check "the installed module is the one built" cmp "$INSTALLED_MODULE" "$BUILT_MODULE"
check "nothing went to the 32-bit Common Files" test ! -e "$DRIVE_C/Program Files (x86)/Common Files/VST3/TARNWELL.vst3"
check "the uninstaller is in C:\\Program Files\\Brindlewood\\TARNWELL" test -f "$UNINSTALLER"
check "the licence is beside it" test -f "$DRIVE_C/Program Files/Brindlewood/TARNWELL/LICENSE.txt"
check "registered as TARNWELL $VERSION by Brindlewood" \
    test "$(registered DisplayVersion)|$(registered Publisher)" = "$VERSION|Brindlewood"
check "registered with a quiet uninstall command" \
    test "$(registered QuietUninstallString)" = '"C:\Program Files\Brindlewood\TARNWELL\Uninstall.exe" /S'

echo "== the Windows tests on the installed copy"
TARNWELL_WIN_MODULE="$INSTALLED_MODULE" bash "$ROOT/scripts/test-windows.sh"
windows_tests=$?
check "the Windows tests pass on the installed copy" test "$windows_tests" = 0

check "the silent uninstall ends without a dialog" run_windows "$UNINSTALLER" /S
check "the bundle is gone" test ! -e "$INSTALLED_BUNDLE"
check "the uninstaller's folder is gone" test ! -e "$DRIVE_C/Program Files/Brindlewood"
check "the registration is gone" test -z "$(registered DisplayName)"

finish
