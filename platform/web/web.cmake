# The stand-in for the browser: the same platform libraries, their services
# from the browser backend in this folder instead of platform/sdl/. SDL2 comes
# from Emscripten's own port, for its pixel library only (surfaces, blits,
# BMP and WAV readers) and SDL2_image's port for its BMP reader; SDL's video,
# events and audio are not started.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web CACHE INTERNAL "the web backend's folder")
set(QUORBEL_WEB_FLAGS -pthread -sUSE_SDL=2 -sUSE_SDL_IMAGE=2 "SHELL:-sSDL2_IMAGE_FORMATS=[\"bmp\"]")

file(GLOB standin_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/kernel32/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/user32/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/gdi32/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/ddraw/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/winmm/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/msvcrt/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.cpp
     ${web_dir}/*.cpp)

add_library(standin STATIC ${standin_sources})
target_include_directories(standin
  PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
  PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(standin PUBLIC ${QUORBEL_WEB_FLAGS} PRIVATE -Wall -Wextra)
# The stand-in's SSE2 pixel paths, through WebAssembly's SIMD (which every
# browser with WebAssembly threads has).
target_compile_options(standin PRIVATE -msimd128 -msse2)
# WinMain runs off the browser's main thread, which stays free for the page.
# No data lies in the first 64 KiB, as on the platform, where a pointer below
# 0x10000 is a resource's number (IS_INTRESOURCE), not an address.
# The memory is fixed (shared memory that grows is slow in every thread's
# views): a bitmap too large for it fails to load, as one too large for a
# desktop's memory does.
target_link_options(standin PUBLIC ${QUORBEL_WEB_FLAGS}
  -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=6 -sGLOBAL_BASE=1048576 -sINITIAL_MEMORY=268435456
  -sEXIT_RUNTIME=1 -sMODULARIZE=1 -sEXPORT_NAME=createQuorbel
  -sENVIRONMENT=web,worker -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS
  "SHELL:--js-library ${web_dir}/library_web.js")
set_property(TARGET standin APPEND PROPERTY INTERFACE_LINK_DEPENDS ${web_dir}/library_web.js)

add_library(standin_main STATIC ${CMAKE_CURRENT_SOURCE_DIR}/entry/main.cpp)
target_link_libraries(standin_main PUBLIC standin)
target_include_directories(standin_main PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

add_library(standin_testing INTERFACE)
target_include_directories(standin_testing INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/testing)
target_link_libraries(standin_testing INTERFACE standin)

add_library(quorbel_platform INTERFACE)
target_link_libraries(quorbel_platform INTERFACE standin)
# The program's files are opened by the platform's C runtime (msvcrt/), as
# on the desktop build.
target_link_options(quorbel_platform INTERFACE "LINKER:--wrap=fopen")

# The site: a folder of its own (build/web/ with the preset) that holds the
# page, the program's script and module, and its assets (app/ puts them
# beside the program), and nothing of the build.
set(QUORBEL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web build's page is written")
set(QUORBEL_WEB_PAGE index.html page.js page.css coi-worker.js CACHE INTERNAL "the page's files")
# quorbel_web_page(TARGET FOLDER): the page copied into FOLDER with TARGET.
function(quorbel_web_page target folder)
  set(outputs)
  foreach(file ${QUORBEL_WEB_PAGE})
    add_custom_command(OUTPUT ${folder}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/page/${file} ${folder}/${file}
      DEPENDS ${web_dir}/page/${file})
    list(APPEND outputs ${folder}/${file})
  endforeach()
  add_custom_target(${target}_page DEPENDS ${outputs})
  add_dependencies(${target} ${target}_page)
endfunction()
function(quorbel_web_site)
  set_target_properties(quorbel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORBEL_WEB_SITE})
  quorbel_web_page(quorbel ${QUORBEL_WEB_SITE})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorbel_web_site)

# The backend alone, for the browser tests (tests/web/backend.mjs): its own
# site beside the program's, with the same page.
add_executable(web_backend_check EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/web/backend_check.cpp)
target_link_libraries(web_backend_check PRIVATE standin)
target_include_directories(web_backend_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(web_backend_check PROPERTIES OUTPUT_NAME quorbel
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/backend-check)
quorbel_web_page(web_backend_check ${CMAKE_BINARY_DIR}/backend-check)
