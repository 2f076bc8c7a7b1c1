# The browser build: Debian's Emscripten with a writable cache of our own
# (Debian freezes its own), the SDL2 and SDL2_image ports seeded by
# scripts/web-cache.sh from a local copy of the ports' sources, for a machine
# that cannot fetch them. Every compiler and linker run gets the same
# environment, so that `cmake --build` works without it being set by hand.
get_filename_component(QUORBEL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(QUORBEL_EM_CACHE "${QUORBEL_ROOT}/build/em-cache")

# A local copy of the ports' sources (their release tarballs): the setting,
# else the environment's QUORBEL_PORTS_SOURCES, else ../shared/third_party
# beside the source tree.
if(NOT QUORBEL_PORTS_SOURCES)
  if(DEFINED ENV{QUORBEL_PORTS_SOURCES})
    set(QUORBEL_PORTS_SOURCES "$ENV{QUORBEL_PORTS_SOURCES}")
  else()
    get_filename_component(QUORBEL_PORTS_SOURCES "${QUORBEL_ROOT}/../shared/third_party" ABSOLUTE)
  endif()
endif()
set(QUORBEL_PORTS_SOURCES "${QUORBEL_PORTS_SOURCES}" CACHE PATH "A local copy of the ports' sources")

# Quick once done: it looks at a few files.
execute_process(COMMAND ${CMAKE_COMMAND} -E env "QUORBEL_PORTS_SOURCES=${QUORBEL_PORTS_SOURCES}"
                        "${QUORBEL_ROOT}/scripts/web-cache.sh" "${QUORBEL_EM_CACHE}"
                RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
  message(FATAL_ERROR "scripts/web-cache.sh failed")
endif()

set(ENV{EM_CACHE} "${QUORBEL_EM_CACHE}")
set(ENV{EM_FROZEN_CACHE} "")
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(QUORBEL_EM_ENV ${CMAKE_COMMAND} -E env EM_CACHE=${QUORBEL_EM_CACHE} EM_FROZEN_CACHE= NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${QUORBEL_EM_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${QUORBEL_EM_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${QUORBEL_EM_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${QUORBEL_EM_ENV})

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Every object runs in WebAssembly threads (the program's and the stand-in's
# alike), so every compile and link says so.
# (This file is read more than once.)
foreach(flags CMAKE_C_FLAGS_INIT CMAKE_CXX_FLAGS_INIT CMAKE_EXE_LINKER_FLAGS_INIT)
  if(NOT ${flags} MATCHES "-pthread")
    string(APPEND ${flags} " -pthread")
  endif()
endforeach()
