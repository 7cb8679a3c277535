file(GLOB TARNWELL_RENDER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/render/*.cpp)
add_executable(tarnwell-render ${TARNWELL_RENDER_SOURCES})
tarnwell_link_shared_code(tarnwell-render)
tarnwell_add_warnings(${TARNWELL_RENDER_SOURCES})
