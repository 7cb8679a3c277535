# The LV2 bundle beyond the turtle JUCE's wrapper writes: tarnwell-lv2-turtle adds the plug-in's
# class and the factory presets to the manifest after every link of the bundle.
add_executable(tarnwell-lv2-turtle ${PROJECT_SOURCE_DIR}/tools/lv2-turtle/Main.cpp)
tarnwell_link_shared_code(tarnwell-lv2-turtle)
tarnwell_add_warnings(${PROJECT_SOURCE_DIR}/tools/lv2-turtle/Main.cpp)
add_dependencies(Tarnwell_LV2 tarnwell-lv2-turtle)
add_custom_command(TARGET Tarnwell_LV2 POST_BUILD
    COMMAND tarnwell-lv2-turtle "$<TARGET_FILE_DIR:Tarnwell_LV2>"
    VERBATIM)
