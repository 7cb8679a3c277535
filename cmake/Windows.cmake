# What the Windows module needs beyond the shared plug-in build: the image libraries that
# Debian's JUCE expects from the system, a self-contained DLL, and a version resource.

# Debian's JUCE compiles its PNG, JPEG and zlib readers against system libraries instead
# of the copies JUCE bundles; for Windows they are static MinGW builds made by
# scripts/build-windows.sh (zlib comes from Debian's libz-mingw-w64-dev).
set(TARNWELL_WIN_IMAGE_LIBS
    "${TARNWELL_WIN_DEPS}/lib/libpng16.a"
    "${TARNWELL_WIN_DEPS}/lib/libjpeg.a")
foreach(library IN LISTS TARNWELL_WIN_IMAGE_LIBS)
    if(NOT EXISTS "${library}")
        message(FATAL_ERROR "${library} is missing: run scripts/build-windows.sh, "
            "or set TARNWELL_WIN_DEPS to the prefix that holds the static libpng and libjpeg")
    endif()
endforeach()
find_library(TARNWELL_WIN_ZLIB NAMES libz.a REQUIRED)

target_include_directories(Tarnwell SYSTEM PUBLIC "${TARNWELL_WIN_DEPS}/include")
target_link_libraries(Tarnwell PUBLIC ${TARNWELL_WIN_IMAGE_LIBS} "${TARNWELL_WIN_ZLIB}" shell32)

# The module must load on any Windows machine: no MinGW runtime DLLs beside it, and no
# symbol table in the shipped file.
target_link_options(Tarnwell_VST3 PRIVATE -static -static-libgcc -static-libstdc++
    $<$<NOT:$<CONFIG:Debug>>:-s>)

# JUCE adds no version resource to plug-ins, so the module gets its own, filled in from
# the plug-in's identity.
get_target_property(TARNWELL_RC_COMPANY Tarnwell JUCE_COMPANY_NAME)
get_target_property(TARNWELL_RC_PRODUCT Tarnwell JUCE_PRODUCT_NAME)
get_target_property(TARNWELL_RC_DESCRIPTION Tarnwell JUCE_DESCRIPTION)
set(TARNWELL_RC_VERSION "${PROJECT_VERSION}")
set(TARNWELL_RC_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
configure_file("${PROJECT_SOURCE_DIR}/resources/windows/TARNWELL.rc.in"
    "${PROJECT_BINARY_DIR}/TARNWELL.rc" @ONLY)
target_sources(Tarnwell_VST3 PRIVATE "${PROJECT_BINARY_DIR}/TARNWELL.rc")
