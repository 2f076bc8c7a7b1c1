# The stand-in for the browser: the same platform libraries, their services
# from the browser backend in this folder instead of platform/sdl/. SDL2 comes
# from Emscripten's own port, for its pixel library only (surfaces, blits,
# BMP and WAV readers); its video, events and audio are not started.
set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(QUORBEL_WEB_FLAGS -pthread -sUSE_SDL=2)

file(GLOB standin_sources CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/kernel32/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/user32/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/gdi32/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/ddraw/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/winmm/*.cpp
     ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.cpp
     ${web_dir}/*.cpp)

add_library(standin STATIC ${standin_sources})
target_include_directories(standin
  PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
  PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(standin PUBLIC ${QUORBEL_WEB_FLAGS} PRIVATE -Wall -Wextra)
# WinMain runs off the browser's main thread, which stays free for the page.
# The memory is fixed (shared memory that grows is slow in every thread's
# views): a bitmap too large for it fails to load, as one too large for a
# desktop's memory does.
target_link_options(standin PUBLIC ${QUORBEL_WEB_FLAGS}
  -sPROXY_TO_PTHREAD -sPTHREAD_POOL_SIZE=6 -sINITIAL_MEMORY=268435456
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

# The site: a folder of its own (build/web/ with the preset) that holds the
# page, the program's script and module, and its assets (app/ puts them
# beside the program), and nothing of the build.
set(QUORBEL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web build's page is written")
set(QUORBEL_WEB_PAGE index.html page.js page.css coi-worker.js)
function(quorbel_web_page)
  set_target_properties(quorbel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORBEL_WEB_SITE})
  foreach(file ${QUORBEL_WEB_PAGE})
    add_custom_command(TARGET quorbel POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/page/${file} ${QUORBEL_WEB_SITE}/${file})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorbel_web_page)

# Until every platform library reaches the machine through the backend
# interface only, the program cannot be linked for the browser: the libraries
# are compiled (so that they stay portable), the executable is left out.
file(GLOB library_headers ${CMAKE_CURRENT_SOURCE_DIR}/*/*.h)
set(sdl_pattern "#include [\"<](sdl/|SDL_ttf)")
foreach(header ${library_headers})
  file(STRINGS ${header} hits REGEX "${sdl_pattern}")
  if(hits)
    get_filename_component(name ${header} NAME)
    get_filename_component(folder ${header} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    string(APPEND sdl_pattern "|${folder}/${name}")
  endif()
endforeach()
set(sdl_pattern "(${sdl_pattern})")
set(uses_sdl_backend)
foreach(source ${standin_sources})
  file(STRINGS ${source} hits REGEX "${sdl_pattern}")
  if(hits)
    list(APPEND uses_sdl_backend ${source})
  endif()
endforeach()
if(uses_sdl_backend)
  list(REMOVE_ITEM standin_sources ${uses_sdl_backend})
  list(LENGTH uses_sdl_backend count)
  message(STATUS "web: ${count} platform sources still use platform/sdl/ directly; the page is not linked")
  set_property(TARGET standin PROPERTY SOURCES ${standin_sources})
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL
                 set_target_properties quorbel PROPERTIES EXCLUDE_FROM_ALL ON)
endif()

# The backend alone, for the browser tests (tests/web/backend.mjs): its own
# site beside the program's, with the same page.
add_executable(web_backend_check EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/web/backend_check.cpp)
target_link_libraries(web_backend_check PRIVATE standin)
target_include_directories(web_backend_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(web_backend_check PROPERTIES OUTPUT_NAME quorbel
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/backend-check)
foreach(file ${QUORBEL_WEB_PAGE})
  add_custom_command(TARGET web_backend_check POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/page/${file}
            ${CMAKE_BINARY_DIR}/backend-check/${file})
endforeach()
