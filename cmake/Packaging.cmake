# Install rules and packages: a zip of Quorbel.exe with its assets for
# Windows, a .deb for Debian with a launcher, a desktop entry and the icon.
set(asset_files)
foreach(asset ${QUORBEL_ASSETS})
  list(APPEND asset_files ${PROJECT_SOURCE_DIR}/assets/${asset})
endforeach()

set(CPACK_PACKAGE_NAME quorbel)
set(CPACK_PACKAGE_VENDOR "Quorbel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen typewriter demonstration")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorbel developers <quorbel@example.com>")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  install(TARGETS quorbel RUNTIME DESTINATION .)
  install(FILES ${asset_files} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Quorbel-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The program and its assets in one folder; the launcher finds that folder
  # relative to itself, so the installed tree runs wherever it is put.
  set(program_dir lib/quorbel)
  set(launcher_dir bin)
  file(RELATIVE_PATH QUORBEL_LAUNCHER_TO_PROGRAM /${launcher_dir} /${program_dir})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/quorbel.sh.in ${CMAKE_BINARY_DIR}/quorbel-launcher @ONLY)
  install(TARGETS quorbel RUNTIME DESTINATION ${program_dir})
  install(FILES ${asset_files} DESTINATION ${program_dir})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/quorbel-launcher DESTINATION ${launcher_dir} RENAME quorbel)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorbel.desktop DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/app/quorbel.png DESTINATION share/icons/hicolor/32x32/apps)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_PACKAGE_DESCRIPTION "Asks for a text, then shows it full screen over a type\
 specimen and types a banner below it, glyph by glyph, with a typewriter's sounds.\
 Escape ends it.")
  # Debug information stays out of the installed program.
  set(CPACK_STRIP_FILES ON)
  # Shared libraries found by dpkg-shlibdeps; the dialog's text needs a
  # face that fontconfig can give for a sans-serif family.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
endif()
include(CPack)
