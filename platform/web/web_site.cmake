# The browser build's site and the backend's own check, made once the
# stand-in's targets are (included at the end of platform/CMakeLists.txt).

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
target_link_libraries(web_backend_check PRIVATE backend_interface)
set_target_properties(web_backend_check PROPERTIES OUTPUT_NAME quorbel
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/backend-check)
quorbel_web_page(web_backend_check ${CMAKE_BINARY_DIR}/backend-check)
