# The browser build's site and the backend's own check, made once the
# stand-in's targets are (included at the end of platform/CMakeLists.txt).

# The site: a folder of its own (build/web/ with the preset) that holds the
# page, the program's script and module, and its assets (app/ puts them
# beside the program), and nothing of the build.
set(QUORBEL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the web build's page is written")
set(QUORBEL_WEB_PAGE index.html page.js page.css manifest.webmanifest CACHE INTERNAL "the page's files")
# The icons the manifest names, from the program's own set.
set(QUORBEL_WEB_ICONS 32 192 512 CACHE INTERNAL "the page's icon sizes")
# quorbel_web_page(TARGET FOLDER [ALL]): the page copied into FOLDER with
# TARGET; and TARGET_site, which builds TARGET and then writes the service
# worker with the list of the folder's files and a version made from their
# contents (web_site_worker.cmake), each time, as any file may have changed.
function(quorbel_web_page target folder)
  set(outputs)
  foreach(file ${QUORBEL_WEB_PAGE})
    add_custom_command(OUTPUT ${folder}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/page/${file} ${folder}/${file}
      DEPENDS ${web_dir}/page/${file})
    list(APPEND outputs ${folder}/${file})
  endforeach()
  foreach(size ${QUORBEL_WEB_ICONS})
    set(icon ${PROJECT_SOURCE_DIR}/packaging/icons/quorbel-${size}.png)
    add_custom_command(OUTPUT ${folder}/icons/quorbel-${size}.png
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${icon} ${folder}/icons/quorbel-${size}.png
      DEPENDS ${icon})
    list(APPEND outputs ${folder}/icons/quorbel-${size}.png)
  endforeach()
  add_custom_target(${target}_page DEPENDS ${outputs})
  add_dependencies(${target} ${target}_page)
  add_custom_target(${target}_site ${ARGN}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} -DTEMPLATE=${web_dir}/page/service-worker.js.in
            -P ${web_dir}/web_site_worker.cmake
    DEPENDS ${web_dir}/page/service-worker.js.in ${web_dir}/web_site_worker.cmake)
  add_dependencies(${target}_site ${target})
endfunction()
function(quorbel_web_site)
  set_target_properties(quorbel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUORBEL_WEB_SITE})
  quorbel_web_page(quorbel ${QUORBEL_WEB_SITE} ALL)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorbel_web_site)

# The backend alone, for the browser tests (tests/web/backend.mjs): its own
# site beside the program's, with the same page.
add_executable(web_backend_check EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/tests/web/backend_check.cpp)
target_link_libraries(web_backend_check PRIVATE backend_interface)
set_target_properties(web_backend_check PROPERTIES OUTPUT_NAME quorbel
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/backend-check)
quorbel_web_page(web_backend_check ${CMAKE_BINARY_DIR}/backend-check)
