# The stand-in for the browser: the same platform libraries, their services
# from the browser backend in this folder instead of platform/sdl/. SDL2 comes
# from Emscripten's own port, for its pixel library only (surfaces, blits,
# BMP and WAV readers) and SDL2_image's port for its BMP reader; SDL's video,
# events and audio are not started.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web CACHE INTERNAL "the web backend's folder")
set(QUORBEL_WEB_FLAGS -pthread -sUSE_SDL=2 -sUSE_SDL_IMAGE=2 "SHELL:-sSDL2_IMAGE_FORMATS=[\"bmp\"]")

file(GLOB web_sources CONFIGURE_DEPENDS ${web_dir}/*.cpp)

add_library(standin STATIC ${standin_sources} ${web_sources})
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

