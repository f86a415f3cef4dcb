# The game as a page (included by the top-level CMakeLists under emcmake).
# ZELTOX_WEB_DATA is a data set directory the native zeltox-forge filled;
# it is preloaded as /data.
set(ZELTOX_WEB_DATA "" CACHE PATH "Data set directory made by zeltox-forge")
if(NOT IS_DIRECTORY "${ZELTOX_WEB_DATA}")
  message(FATAL_ERROR "ZELTOX_WEB_DATA must name a data set directory (make web fills one)")
endif()

set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)
# The page checks a level set given to it with the level tools' own check.
add_executable(zeltox-web ${WEB_DIR}/main.cpp ${WEB_DIR}/files.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/tools/levels/level_check.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tools/levels/level_file.cpp)
target_include_directories(zeltox-web PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tools/levels)
target_link_libraries(zeltox-web PRIVATE zeltox_game zeltox_web)
set_target_properties(zeltox-web PROPERTIES OUTPUT_NAME zeltox SUFFIX ".js" ZELTOX_BACKEND zeltox_web)

# The sound worklet's module: the driver stand-ins and the OPL cores alone,
# with no runtime, instantiated inside the page's AudioWorklet.
add_executable(zeltox-synth ${WEB_DIR}/synth.cpp)
target_link_libraries(zeltox-synth PRIVATE zeltox_audio)
set_target_properties(zeltox-synth PROPERTIES SUFFIX ".wasm")
target_link_options(zeltox-synth PRIVATE
  -sSTANDALONE_WASM --no-entry -sINITIAL_MEMORY=4194304 -sALLOW_MEMORY_GROWTH=0 -sTOTAL_STACK=65536)

# emcc links into page/; scripts/web-page.mjs makes the page from that in
# ZELTOX_WEB_OUT (content-named files, the offline worker, compressed copies).
set(ZELTOX_WEB_OUT "${CMAKE_BINARY_DIR}/web" CACHE PATH "Where the page goes (make web: build/web)")
set(PAGE_STAGE ${CMAKE_BINARY_DIR}/page)
set_target_properties(zeltox-web zeltox-synth PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PAGE_STAGE})

file(GLOB ZELTOX_WEB_DATA_FILES ${ZELTOX_WEB_DATA}/*)
set_property(TARGET zeltox-web APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/pre.js ${WEB_DIR}/audio.js ${ZELTOX_WEB_DATA_FILES})
# No indirect call (a table entry, a virtual) leads to a sleep, so Asyncify
# need not instrument every function that makes one: a smaller wasm and a
# quicker unwind and rewind at each of the title's fifty wakes a second.
# Keep it so: a sleep reached through a function pointer would break the page.
target_link_options(zeltox-web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[web_wait_event,web_halt] -sASYNCIFY_IGNORE_INDIRECT=1
  -sENVIRONMENT=web -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[FS] -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--pre-js ${WEB_DIR}/pre.js" "SHELL:--pre-js ${WEB_DIR}/audio.js"
  "--preload-file=${ZELTOX_WEB_DATA}@/data" "--exclude-file=${ZELTOX_WEB_DATA}/icons")
find_program(ZELTOX_NODE NAMES node nodejs REQUIRED)
set(PAGE_SOURCES ${WEB_DIR}/index.html ${WEB_DIR}/sw.js ${WEB_DIR}/zeltox.webmanifest)
file(GLOB ZELTOX_WEB_ICONS ${ZELTOX_WEB_DATA}/icons/*.png)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page.stamp
  COMMAND ${ZELTOX_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/web-page.mjs
    ${PAGE_STAGE} ${WEB_DIR} ${ZELTOX_WEB_DATA}/icons ${ZELTOX_WEB_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/page.stamp
  DEPENDS zeltox-web zeltox-synth ${PAGE_SOURCES} ${ZELTOX_WEB_ICONS} ${CMAKE_CURRENT_SOURCE_DIR}/scripts/web-page.mjs
  COMMENT "The page in ${ZELTOX_WEB_OUT}")
add_custom_target(zeltox-page ALL DEPENDS ${CMAKE_BINARY_DIR}/page.stamp)

# The headless runner for wasm, run by Node on the host's files: its shots,
# trace and console must equal the native runner's.
if(TARGET zeltox_headless)
  add_executable(zeltox-headless-wasm ${CMAKE_CURRENT_SOURCE_DIR}/tools/headless/main.cpp)
  target_link_libraries(zeltox-headless-wasm PRIVATE zeltox_game zeltox_headless)
  set_target_properties(zeltox-headless-wasm PROPERTIES OUTPUT_NAME zeltox-headless SUFFIX ".js"
    ZELTOX_BACKEND zeltox_headless RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/runner)
  target_link_options(zeltox-headless-wasm PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)
endif()
