# The editor's typefaces and the maker logo, compiled into the shared library so that the
# plug-in, the tests, the tools and the benchmarks all draw with the same faces.
juce_add_binary_data(TarnwellAssets
    HEADER_NAME TarnwellBinaryData.h
    NAMESPACE TarnwellBinaryData
    SOURCES
        ${PROJECT_SOURCE_DIR}/resources/fonts/RobotoCondensed-Regular.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/RobotoCondensed-Bold.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/PermanentMarker-Regular.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/BlackOpsOne-Regular.ttf
        ${PROJECT_SOURCE_DIR}/resources/fonts/RubikMonoOne-Regular.ttf
        ${PROJECT_SOURCE_DIR}/resources/images/BrindlewoodLogo.png)
set_target_properties(TarnwellAssets PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(Tarnwell PUBLIC TarnwellAssets)
