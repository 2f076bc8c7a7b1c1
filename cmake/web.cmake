# The browser build: Debian's Emscripten with a writable cache of our own
# (Debian freezes its own), the SDL2 and SDL2_image ports seeded from
# ../shared/third_party by scripts/web-cache.sh. Every compiler and linker run gets the same
# environment, so that `cmake --build` works without it being set by hand.
get_filename_component(QUORBEL_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(QUORBEL_EM_CACHE "${QUORBEL_ROOT}/build/em-cache")

# Quick once done: it looks at a few files.
execute_process(COMMAND "${QUORBEL_ROOT}/scripts/web-cache.sh" "${QUORBEL_EM_CACHE}"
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
