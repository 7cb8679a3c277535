file(GLOB TARNWELL_RENDER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/render/*.cpp)
add_executable(tarnwell-render ${TARNWELL_RENDER_SOURCES})
tarnwell_link_shared_code(tarnwell-render)
tarnwell_add_warnings(${TARNWELL_RENDER_SOURCES})

# Draws the embedded maker logo (resources/images); run by hand when the drawing changes.
add_executable(tarnwell-logo ${PROJECT_SOURCE_DIR}/tools/logo/MakeLogo.cpp)
tarnwell_link_shared_code(tarnwell-logo)
tarnwell_add_warnings(${PROJECT_SOURCE_DIR}/tools/logo/MakeLogo.cpp)

# Paints the whole editor at 100 % and 200 % into PNG files, to look at.
file(GLOB TARNWELL_EDITOR_SHOT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/editor-shot/*.cpp)
add_executable(tarnwell-editor-shot ${TARNWELL_EDITOR_SHOT_SOURCES})
tarnwell_link_shared_code(tarnwell-editor-shot)
tarnwell_add_warnings(${TARNWELL_EDITOR_SHOT_SOURCES})
