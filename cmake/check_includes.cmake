# The include check: every #include in src/, tools/, tests/ and bench/ must
# point down the link lines (include_rules.cmake writes what each library
# reaches), no backend folder may include another backend's, and every .cpp
# there must be in a build target. Run by ctest as include_direction; prints
# each offending line.
#   cmake -DROOT=<source dir> -DRULES=<generated rules> -P check_includes.cmake
cmake_minimum_required(VERSION 3.20)
include(${RULES})

# Where a file belongs, as the library whose link line bounds its includes.
# A game folder src/X is zeltox_X, a platform part src/platform/X is
# zeltox_X, a file format src/formats/X is zeltox_X, the contract headers in
# src/platform are zeltox_platform.
function(owner_of rel out)
  if(rel MATCHES "^src/(platform|formats)/([^/]+)/")
    set(o "zeltox_${CMAKE_MATCH_2}")
  elseif(rel MATCHES "^src/platform/[^/]+$")
    set(o "zeltox_platform")
  elseif(rel MATCHES "^src/([^/]+)/")
    set(o "zeltox_${CMAKE_MATCH_1}")
  else()
    set(o "")
  endif()
  set(${out} "${o}" PARENT_SCOPE)
endfunction()

# What each file outside src/ may include, beyond its own folder:
#   tools/forge      the forge library's link line (PNG only)
#   tools/headless   the runner's link line (the game and the headless backend)
#   tests/platform   the contract, every backend, the window half, its settings and the sound
#                    stand-ins (the SDL tests use only its SDL-free headers)
#   tests/X          what src/X may include, the headless backend that runs it, tests/support
#   tools/*, tests/*, bench/ otherwise: the whole game, the contract, the headless backend, the
#                    journal, the sound stand-ins, the forge and the level tools' library, never
#                    the SDL backend
set(GAME_ALL "app;editor;puzzle;ui;input;sound;gfx;base;platform")
function(allowed_for rel out)
  set(a "")
  if(rel MATCHES "^src/")
    owner_of("${rel}" o)
    if(NOT DEFINED "REACH_${o}")
      set(${out} "UNKNOWN:${o}" PARENT_SCOPE)
      return()
    endif()
    set(a "${REACH_${o}}")
  elseif(rel MATCHES "^tools/forge/")
    set(a "${REACH_zeltox_forge}")
  elseif(rel MATCHES "^tools/headless/")
    set(a "${REACH_zeltox-headless}")
  elseif(rel MATCHES "^tests/platform/")
    set(a "platform;headless;sdl;window;settings;png;common;journal;audio;test:platform;test:support")
  elseif(rel MATCHES "^tests/([^/]+)/" AND DEFINED "REACH_zeltox_${CMAKE_MATCH_1}")
    set(d "${CMAKE_MATCH_1}")
    set(a "${REACH_zeltox_${d}};headless;png;common;journal;test:${d};test:support")
  else()
    set(a "${GAME_ALL};headless;png;common;journal;audio;forge;levels;settings")
    if(rel MATCHES "^tests/([^/]+)/")
      list(APPEND a "test:${CMAKE_MATCH_1}" "test:support" "test:e2e")
    endif()
  endif()
  set(${out} "${a}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT}
  ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp
  ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.h ${ROOT}/bench/*.cpp)

# The hosts the machine runs on. Each is a backend of its own: none includes
# another's folder, and neither do the window half and its settings, which
# the SDL window and the page share. The page reaches the SDL window only
# through window/.
set(BACKENDS sdl web headless)
set(BACKEND_USERS sdl web headless window settings)

set(faults 0)
foreach(rel IN LISTS files)
  if(CHECK_UNBUILT AND rel MATCHES "\\.cpp$" AND NOT rel IN_LIST BUILT_SOURCES)
    message("${rel}: no build target compiles it: add it to its folder's target or delete it")
    math(EXPR faults "${faults} + 1")
  endif()
  set(home "")
  if(rel MATCHES "^src/platform/([^/]+)/")
    set(home "${CMAKE_MATCH_1}")
  endif()
  allowed_for("${rel}" allowed)
  if(allowed MATCHES "^UNKNOWN:(.*)")
    message("${rel}: belongs to ${CMAKE_MATCH_1}, which has no link line in include_rules.cmake")
    math(EXPR faults "${faults} + 1")
    continue()
  endif()
  get_filename_component(dir "${rel}" DIRECTORY)
  file(STRINGS ${ROOT}/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(line MATCHES "#[ \t]*include[ \t]*<(SDL[^>]*)>")
      # SDL stays behind the windowed backend.
      set(sdl_header "${CMAKE_MATCH_1}")
      if(NOT rel MATCHES "^src/platform/sdl/")
        message("${rel}: #include <${sdl_header}>: only src/platform/sdl may see SDL")
        math(EXPR faults "${faults} + 1")
      endif()
      continue()
    endif()
    if(line MATCHES "#[ \t]*include[ \t]*<(adplug/[^>]*)>")
      # AdPlug stays behind the sound driver stand-ins and their tests.
      if(NOT rel MATCHES "^(src|tests)/platform/audio/")
        message("${rel}: #include <${CMAKE_MATCH_1}>: only src/platform/audio may see AdPlug")
        math(EXPR faults "${faults} + 1")
      endif()
      continue()
    endif()
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(inc "${CMAKE_MATCH_1}")
    set(what "")
    if(NOT inc MATCHES "/")
      if(EXISTS ${ROOT}/${dir}/${inc})
        continue()
      elseif(EXISTS ${ROOT}/tools/forge/${inc})
        set(what "forge")
      elseif(EXISTS ${ROOT}/tools/levels/${inc})
        set(what "levels")
      endif()
    elseif(rel MATCHES "^tests/" AND EXISTS ${ROOT}/tests/${inc} AND inc MATCHES "^([^/]+)/")
      set(what "test:${CMAKE_MATCH_1}")
    elseif(EXISTS ${ROOT}/src/${inc})
      owner_of("src/${inc}" o)
      string(REGEX REPLACE "^zeltox_" "" what "${o}")
    endif()
    if(home IN_LIST BACKEND_USERS AND inc MATCHES "^platform/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL home
       AND CMAKE_MATCH_1 IN_LIST BACKENDS)
      message("${rel}: #include \"${inc}\": ${home}/ may not use the ${CMAKE_MATCH_1} backend's folder")
      math(EXPR faults "${faults} + 1")
      continue()
    endif()
    if(what STREQUAL "")
      message("${rel}: #include \"${inc}\": found neither beside it nor under src/ (or tests/)")
      math(EXPR faults "${faults} + 1")
    elseif(NOT what IN_LIST allowed)
      string(REPLACE ";" " " shown "${allowed}")
      message("${rel}: #include \"${inc}\" reaches ${what}, against the link line: this file may include ${shown}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files checked)
if(faults GREATER 0)
  message(FATAL_ERROR "include direction: ${faults} fault(s) in ${checked} files")
endif()
message("include direction: ${checked} files, every #include points down the link lines, every .cpp is built")
