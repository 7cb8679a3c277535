# The demo phrase is played by the renderer, the live view and the manual's pictures; it is
# compiled once for all three.
set(TARNWELL_DEMO_PHRASE_SOURCE ${PROJECT_SOURCE_DIR}/tools/render/DemoPhrase.cpp)
add_library(tarnwell-demo-phrase OBJECT ${TARNWELL_DEMO_PHRASE_SOURCE})
tarnwell_link_shared_code(tarnwell-demo-phrase)
tarnwell_add_warnings(${TARNWELL_DEMO_PHRASE_SOURCE})

file(GLOB TARNWELL_RENDER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/render/*.cpp)
list(REMOVE_ITEM TARNWELL_RENDER_SOURCES ${TARNWELL_DEMO_PHRASE_SOURCE})
add_executable(tarnwell-render ${TARNWELL_RENDER_SOURCES})
tarnwell_link_shared_code(tarnwell-render)
target_link_libraries(tarnwell-render PRIVATE tarnwell-demo-phrase)
tarnwell_add_warnings(${TARNWELL_RENDER_SOURCES})

# Draws the embedded maker logo (resources/images); run by hand when the drawing changes.
add_executable(tarnwell-logo ${PROJECT_SOURCE_DIR}/tools/logo/MakeLogo.cpp)
tarnwell_link_shared_code(tarnwell-logo)
tarnwell_add_warnings(${PROJECT_SOURCE_DIR}/tools/logo/MakeLogo.cpp)

# Shows the editor on screen with the demo phrase playing in real time and saves PNGs of it.
file(GLOB TARNWELL_LIVEVIEW_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/liveview/*.cpp)
add_executable(tarnwell-liveview ${TARNWELL_LIVEVIEW_SOURCES})
tarnwell_link_shared_code(tarnwell-liveview)
target_link_libraries(tarnwell-liveview PRIVATE tarnwell-demo-phrase)
tarnwell_add_warnings(${TARNWELL_LIVEVIEW_SOURCES})

# Paints the whole editor at 100 % and 200 % into PNG files, to look at.
set(TARNWELL_EDITOR_IMAGES_SOURCE ${PROJECT_SOURCE_DIR}/tools/editor-shot/EditorImages.cpp)
add_library(tarnwell-editor-images OBJECT ${TARNWELL_EDITOR_IMAGES_SOURCE})
tarnwell_link_shared_code(tarnwell-editor-images)
tarnwell_add_warnings(${TARNWELL_EDITOR_IMAGES_SOURCE})
add_executable(tarnwell-editor-shot ${PROJECT_SOURCE_DIR}/tools/editor-shot/Main.cpp)
tarnwell_link_shared_code(tarnwell-editor-shot)
target_link_libraries(tarnwell-editor-shot PRIVATE tarnwell-editor-images)
tarnwell_add_warnings(${PROJECT_SOURCE_DIR}/tools/editor-shot/Main.cpp)

# The manual's pictures: the editor live on the demo phrase, cropped panel by panel
# (scripts/manual-images.sh runs it).
add_executable(tarnwell-manual-shots ${PROJECT_SOURCE_DIR}/tools/editor-shot/ManualShots.cpp)
tarnwell_link_shared_code(tarnwell-manual-shots)
target_link_libraries(tarnwell-manual-shots PRIVATE tarnwell-editor-images tarnwell-demo-phrase)
tarnwell_add_warnings(${PROJECT_SOURCE_DIR}/tools/editor-shot/ManualShots.cpp)

# SMART's scorecard on sampled instruments: the DSP alone, and libfluidsynth to play the
# General MIDI sound font (Debian's fluid-soundfont-gm).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
file(GLOB TARNWELL_SCORECARD_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/scorecard/*.cpp)
add_executable(tarnwell-scorecard ${TARNWELL_SCORECARD_SOURCES})
target_link_libraries(tarnwell-scorecard PRIVATE tarnwell-dsp PkgConfig::FLUIDSYNTH Threads::Threads)
tarnwell_add_warnings(${TARNWELL_SCORECARD_SOURCES})
