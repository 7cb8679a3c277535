; The Windows installer: puts TARNWELL.vst3 into the 64-bit Common Files\VST3 folder, where
; every VST3 host looks, and registers an uninstaller in Windows' list of programs.
; Made by the Windows build's tarnwell-installer target, which passes the project's version
; and the paths below:
;   makensis -DVERSION=1.0.1 -DBUNDLE=.../TARNWELL.vst3 -DLICENSE=.../LICENSE
;            -DCHANGELOG=.../CHANGELOG.md -DOUTFILE=.../TARNWELL-1.0.1-win64-setup.exe tarnwell.nsi
; Silent: "setup.exe /S" installs, "Uninstall.exe /S" removes everything it put there.

!ifndef VERSION | BUNDLE | LICENSE | CHANGELOG | OUTFILE
    !error "VERSION, BUNDLE, LICENSE, CHANGELOG and OUTFILE must be defined (-DNAME=VALUE)"
!endif
; The plug-in is 64-bit only. The installer may be built as a 32-bit program too (-DTARGET=x86-unicode);
; every path and registry key below is the 64-bit view either way.
!ifndef TARGET
    !define TARGET amd64-unicode
!endif
Target ${TARGET}
Unicode true

!include MUI2.nsh
!include x64.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "TARNWELL"
!define PUBLISHER "Brindlewood"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PUBLISHER} ${PRODUCT}"
; $COMMONFILES64 is C:\Program Files\Common Files also when the installer runs as a 32-bit
; program, whose $COMMONFILES would be the (x86) folder that 64-bit hosts never scan.
!define VST3_DIR "$COMMONFILES64\VST3"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; The uninstaller, the licence and the changelog; the plug-in itself goes to VST3_DIR.
InstallDir "$PROGRAMFILES64\${PUBLISHER}\${PRODUCT}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "GNU General Public License version 3"

!define MUI_WELCOMEPAGE_TEXT "This installs the ${PRODUCT} ${VERSION} reverb plug-in (VST3, 64-bit) into$\r$\n$\r$\n${VST3_DIR}$\r$\n$\r$\nwhere VST3 hosts look for plug-ins. Rescan your plug-ins in the host afterwards."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "${PRODUCT} is installed. Rescan your plug-ins in the host and insert it on a stereo track or bus."
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} is a 64-bit plug-in and needs a 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetRegView 64
FunctionEnd

Function un.onInit
    SetRegView 64
FunctionEnd

Section "${PRODUCT}"
    ; A bundle from an earlier version may hold files this one no longer has.
    RMDir /r "${VST3_DIR}\${PRODUCT}.vst3"
    SetOutPath "${VST3_DIR}"
    File /r "${BUNDLE}"

    SetOutPath "$INSTDIR"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=CHANGELOG.md" "${CHANGELOG}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ${GetSize} "${VST3_DIR}\${PRODUCT}.vst3" "/S=0K" $0 $1 $2
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION} (VST3 reverb)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${VST3_DIR}\${PRODUCT}.vst3"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    RMDir /r "${VST3_DIR}\${PRODUCT}.vst3"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\CHANGELOG.md"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; The publisher's folder goes too when nothing else of theirs is left in it.
    RMDir "$INSTDIR\.."
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
