# The Windows installer (packaging/windows/tarnwell.nsi), made with NSIS's makensis, which runs
# on the Linux machine that cross-builds the module: target tarnwell-installer writes
# TARNWELL-<version>-win64-setup.exe into the build folder. The version is the project's.

find_program(TARNWELL_MAKENSIS makensis)
if(NOT TARNWELL_MAKENSIS)
    message(STATUS "makensis not found: no tarnwell-installer target (Debian package nsis)")
    return()
endif()

set(TARNWELL_INSTALLER "${PROJECT_BINARY_DIR}/TARNWELL-${PROJECT_VERSION}-win64-setup.exe")
set(tarnwell_installer_script "${PROJECT_SOURCE_DIR}/packaging/windows/tarnwell.nsi")
set(tarnwell_vst3_bundle "$<TARGET_GENEX_EVAL:Tarnwell_VST3,$<TARGET_PROPERTY:Tarnwell_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>")
add_custom_command(OUTPUT "${TARNWELL_INSTALLER}"
    COMMAND "${TARNWELL_MAKENSIS}" -V2 -WX
        "-DVERSION=${PROJECT_VERSION}"
        "-DBUNDLE=${tarnwell_vst3_bundle}"
        "-DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE"
        "-DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md"
        "-DOUTFILE=${TARNWELL_INSTALLER}"
        "${tarnwell_installer_script}"
    DEPENDS Tarnwell_VST3 "$<TARGET_FILE:Tarnwell_VST3>" "${tarnwell_installer_script}"
        "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/CHANGELOG.md"
    COMMENT "Making ${TARNWELL_INSTALLER}"
    VERBATIM)
add_custom_target(tarnwell-installer DEPENDS "${TARNWELL_INSTALLER}")
