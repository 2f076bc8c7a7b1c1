# The browser's side of the stand-in (included by platform/CMakeLists.txt):
# SDL2 from Emscripten's own port, for its pixel library only (surfaces,
# blits, BMP and WAV readers), and SDL2_image's port for its BMP reader;
# SDL's video, events and audio are not started. The backend in this folder
# takes the place of platform/sdl/.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web CACHE INTERNAL "the web backend's folder")

add_library(standin_sdl2 INTERFACE)
target_compile_options(standin_sdl2 INTERFACE -sUSE_SDL=2)
target_link_options(standin_sdl2 INTERFACE -sUSE_SDL=2)
add_library(standin_sdl2_image INTERFACE)
set(sdl2_image_flags -sUSE_SDL_IMAGE=2 "SHELL:-sSDL2_IMAGE_FORMATS=[\"bmp\"]")
target_compile_options(standin_sdl2_image INTERFACE ${sdl2_image_flags})
target_link_options(standin_sdl2_image INTERFACE ${sdl2_image_flags})
target_link_libraries(standin_sdl2_image INTERFACE standin_sdl2)

# quorbel_web_backend_options(TARGET): how a program on the browser backend
# is linked, for every program that links it.
# WinMain runs off the browser's main thread, which stays free for the page.
# No data lies in the first 64 KiB, as on the platform, where a pointer below
# 0x10000 is a resource's number (IS_INTRESOURCE), not an address.
# The memory is fixed (shared memory that grows is slow in every thread's
# views): a bitmap too large for it fails to load, as one too large for a
# desktop's memory does.
function(quorbel_web_backend_options target)
  target_link_options(${target} INTERFACE
    -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=7 -sGLOBAL_BASE=1048576 -sINITIAL_MEMORY=268435456
    -sEXIT_RUNTIME=1 -sMODULARIZE=1 -sEXPORT_NAME=createQuorbel
    -sENVIRONMENT=web,worker -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS
    "SHELL:--js-library ${web_dir}/library_web.js")
  set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_DEPENDS ${web_dir}/library_web.js)
endfunction()
