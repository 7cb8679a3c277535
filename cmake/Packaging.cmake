# What a package installs, and the Debian package made from it (cpack in the build folder):
#   /usr/lib/vst3/TARNWELL.vst3, /usr/lib/lv2/TARNWELL.lv2, /usr/bin/tarnwell (the standalone),
#   /usr/bin/tarnwell-render, the desktop entry and icon, and the manual, changelog and
#   copyright in /usr/share/doc/tarnwell.
# The version is the project's (CMakeLists.txt), the one the plug-in reports.

include(GNUInstallDirs)
# Installing (and so cpack) takes what is built and builds nothing: scripts/package-deb.sh builds
# the package's targets, and a package made after the whole build costs no second look at it.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TARNWELL_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
set(TARNWELL_PACKAGE_HOMEPAGE "https://brindlewood.example/tarnwell")
set(TARNWELL_PACKAGE_MAINTAINER "Brindlewood <tarnwell@brindlewood.example>")
set(TARNWELL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/tarnwell")

# Plug-in bundles go where every Linux host looks for system-wide plug-ins.
install(DIRECTORY "$<TARGET_GENEX_EVAL:Tarnwell_VST3,$<TARGET_PROPERTY:Tarnwell_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/vst3" USE_SOURCE_PERMISSIONS COMPONENT plugins)
install(DIRECTORY "$<TARGET_FILE_DIR:Tarnwell_LV2>"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/lv2" USE_SOURCE_PERMISSIONS COMPONENT plugins)
# A program's name on the command line is lower case, as the desktop entry calls it.
install(PROGRAMS "$<TARGET_FILE:Tarnwell_Standalone>" DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME tarnwell
    COMPONENT plugins)
if(TARGET tarnwell-render)
    install(TARGETS tarnwell-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT plugins)
endif()
# cpack strips what install(TARGETS) puts in; the bundles' modules and the renamed standalone
# are copied as files, so they are stripped here, as Debian wants every shipped binary.
install(CODE "set(tarnwell_strip \"${CMAKE_STRIP}\")
    set(tarnwell_binaries
        \"${CMAKE_INSTALL_LIBDIR}/vst3/TARNWELL.vst3/Contents/x86_64-linux/$<TARGET_FILE_NAME:Tarnwell_VST3>\"
        \"${CMAKE_INSTALL_LIBDIR}/lv2/TARNWELL.lv2/$<TARGET_FILE_NAME:Tarnwell_LV2>\"
        \"${CMAKE_INSTALL_BINDIR}/tarnwell\")" COMPONENT plugins)
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(binary IN LISTS tarnwell_binaries)
            execute_process(COMMAND "${tarnwell_strip}" --strip-unneeded --remove-section=.comment
                --remove-section=.note "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]] COMPONENT plugins)

install(FILES "${TARNWELL_PACKAGING_DIR}/linux/tarnwell.desktop"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT plugins)
install(FILES "${TARNWELL_PACKAGING_DIR}/linux/tarnwell.png"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps" COMPONENT plugins)
# Manual pages and Debian's changelog go in compressed, without a time stamp, as Debian wants.
function(tarnwell_gzip_copy source destination)
    configure_file("${source}" "${destination}" COPYONLY)
    execute_process(COMMAND gzip -9nf "${destination}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
foreach(page tarnwell.1 tarnwell-render.1)
    tarnwell_gzip_copy("${TARNWELL_PACKAGING_DIR}/linux/${page}" "${PROJECT_BINARY_DIR}/packaging/${page}")
    install(FILES "${PROJECT_BINARY_DIR}/packaging/${page}.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1"
        COMPONENT plugins)
endforeach()

# The musician's documents; the licence is Debian's copy of the GPL, which the copyright file names.
install(FILES "${PROJECT_SOURCE_DIR}/docs/manual.md"
    "${PROJECT_SOURCE_DIR}/CHANGELOG.md" "${TARNWELL_PACKAGING_DIR}/linux/copyright"
    DESTINATION "${TARNWELL_DOC_DIR}" COMPONENT plugins)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/docs/images" DESTINATION "${TARNWELL_DOC_DIR}" COMPONENT plugins)

# Debian wants its own changelog beside the release notes; its one entry is made from the
# newest release in CHANGELOG.md, so both always agree.
file(STRINGS "${PROJECT_SOURCE_DIR}/CHANGELOG.md" tarnwell_release_line REGEX "^## \\[?[0-9]" LIMIT_COUNT 1)
if(NOT tarnwell_release_line MATCHES "^## \\[?([0-9.]+)\\]? - ([0-9]+)-([0-9]+)-([0-9]+)")
    message(FATAL_ERROR "CHANGELOG.md: the newest release needs a line '## VERSION - YYYY-MM-DD'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "CHANGELOG.md's newest release is ${CMAKE_MATCH_1}; the project is ${PROJECT_VERSION}")
endif()
set(tarnwell_release_date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
set(tarnwell_changelog "${PROJECT_BINARY_DIR}/packaging/changelog")
# dpkg's date format (RFC 5322) from the ISO date above, without depending on the build's locale.
execute_process(COMMAND date -u -R -d "${tarnwell_release_date} 12:00:00"
    OUTPUT_VARIABLE tarnwell_release_rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${tarnwell_changelog}"
    "tarnwell (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
    "  * Release ${PROJECT_VERSION}: see /usr/share/doc/tarnwell/CHANGELOG.md.\n\n"
    " -- ${TARNWELL_PACKAGE_MAINTAINER}  ${tarnwell_release_rfc_date}\n")
execute_process(COMMAND gzip -9nf "${tarnwell_changelog}" COMMAND_ERROR_IS_FATAL ANY)
install(FILES "${tarnwell_changelog}.gz" DESTINATION "${TARNWELL_DOC_DIR}" COMPONENT plugins)

set(CPACK_PACKAGE_NAME tarnwell)
set(CPACK_PACKAGE_VENDOR "Brindlewood")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "stereo reverb plug-in that keeps its tail out of the way of new notes")
set(CPACK_PACKAGE_CONTACT "${TARNWELL_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
# Debian's policy: directories 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARNWELL_PACKAGE_HOMEPAGE}")
# The dependencies come from what the binaries link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description under the summary line, as Debian formats it.
set(CPACK_PACKAGE_DESCRIPTION_FILE "${TARNWELL_PACKAGING_DIR}/linux/description.txt")
include(CPack)
