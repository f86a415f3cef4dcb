# The game as a page (included by the top-level CMakeLists under emcmake).
# ZELTOX_WEB_DATA is a data set directory the native zeltox-forge filled;
# it is preloaded as /data.
set(ZELTOX_WEB_DATA "" CACHE PATH "Data set directory made by zeltox-forge")
if(NOT IS_DIRECTORY "${ZELTOX_WEB_DATA}")
  message(FATAL_ERROR "ZELTOX_WEB_DATA must name a data set directory (make web fills one)")
endif()

set(WEB_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)
add_executable(zeltox-web ${WEB_DIR}/main.cpp)
target_link_libraries(zeltox-web PRIVATE zeltox_game zeltox_web)
set_target_properties(zeltox-web PROPERTIES OUTPUT_NAME zeltox SUFFIX ".js" ZELTOX_BACKEND zeltox_web)

file(GLOB ZELTOX_WEB_DATA_FILES ${ZELTOX_WEB_DATA}/*)
set_property(TARGET zeltox-web APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/pre.js ${WEB_DIR}/audio.js ${ZELTOX_WEB_DATA_FILES})
target_link_options(zeltox-web PRIVATE
  -sASYNCIFY -sASYNCIFY_IMPORTS=[web_wait_event,web_halt]
  -sENVIRONMENT=web -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_RUNTIME_METHODS=[FS] -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--pre-js ${WEB_DIR}/pre.js" "SHELL:--pre-js ${WEB_DIR}/audio.js"
  "--preload-file=${ZELTOX_WEB_DATA}@/data")
add_custom_command(TARGET zeltox-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEB_DIR}/index.html $<TARGET_FILE_DIR:zeltox-web>/index.html)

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
