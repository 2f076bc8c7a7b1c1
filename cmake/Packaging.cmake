# Install rules and packages: for Windows a zip of Quorbel.exe with its
# assets, the licence, the notices and a README; for Debian a .deb laid out
# as Debian lays out a game (a launcher in /usr/games, the program in
# /usr/lib/games, its files in /usr/share/games), with a desktop entry,
# AppStream metadata, icons, a manual page, its copyright and changelog.
set(asset_files)
foreach(asset ${QUORBEL_ASSETS})
  list(APPEND asset_files ${PROJECT_SOURCE_DIR}/assets/${asset})
endforeach()
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(package_files ${CMAKE_BINARY_DIR}/package-files)

# The latest release is the changelog's first entry: its version must be the
# project's, and its date is the release's in the metadata and the manual.
file(STRINGS ${packaging_dir}/changelog changelog_lines)
list(GET changelog_lines 0 changelog_first)
if(NOT changelog_first MATCHES "^quorbel \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line names no version: ${changelog_first}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's latest entry is ${CMAKE_MATCH_1}, the project is "
                      "${PROJECT_VERSION}: add an entry for this version")
endif()
set(QUORBEL_RELEASE_DATE)
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .+  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1")
    math(EXPR day "${CMAKE_MATCH_1}")
    set(year ${CMAKE_MATCH_3})
    if(month LESS 10)
      set(month 0${month})
    endif()
    if(day LESS 10)
      set(day 0${day})
    endif()
    set(QUORBEL_RELEASE_DATE ${year}-${month}-${day})
    break()
  endif()
endforeach()
if(NOT QUORBEL_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog: the latest entry has no trailer line with its date")
endif()

set(CPACK_PACKAGE_NAME quorbel)
set(CPACK_PACKAGE_VENDOR "The Quorbel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Full-screen typewriter demonstration")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Quorbel developers <quorbel@example.com>")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)

if(WIN32)
  install(TARGETS quorbel RUNTIME DESTINATION .)
  install(FILES ${asset_files} DESTINATION .)
  # Texts for Windows: .txt names and CR LF line ends.
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_files}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/NOTICES ${package_files}/NOTICES.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${packaging_dir}/README.txt.in ${package_files}/README.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${package_files}/LICENSE.txt ${package_files}/NOTICES.txt ${package_files}/README.txt
          DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME Quorbel-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  # The launcher finds the program and its files relative to itself, so the
  # installed tree runs wherever it is put.
  set(launcher_dir games)
  set(program_dir lib/games/quorbel)
  set(data_dir share/games/quorbel)
  set(doc_dir share/doc/quorbel)
  set(app_id io.github.quorbel.Quorbel)
  # Where the README's pictures are published.
  set(QUORBEL_MEDIA_URL "https://raw.githubusercontent.com/quorbel/quorbel/main/docs/media")
  file(RELATIVE_PATH QUORBEL_LAUNCHER_TO_PROGRAM /${launcher_dir} /${program_dir})
  file(RELATIVE_PATH QUORBEL_LAUNCHER_TO_DATA /${launcher_dir} /${data_dir})
  configure_file(${packaging_dir}/quorbel.sh.in ${package_files}/quorbel @ONLY)
  configure_file(${packaging_dir}/${app_id}.metainfo.xml.in ${package_files}/${app_id}.metainfo.xml @ONLY)
  configure_file(${packaging_dir}/copyright.in ${package_files}/copyright @ONLY)
  configure_file(${packaging_dir}/quorbel.6.in ${package_files}/quorbel.6 @ONLY)

  # Debian's documents compressed as it wants them: gzip -9, no name or time
  # in the header, so that the same sources make the same package.
  set(gzipped)
  foreach(pair "${package_files}/quorbel.6:quorbel.6.gz" "${packaging_dir}/changelog:changelog.gz"
               "${PROJECT_SOURCE_DIR}/NOTICES:NOTICES.gz")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    add_custom_command(OUTPUT ${package_files}/${target}
      COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" gzip ${source} ${package_files}/${target}
      DEPENDS ${source} VERBATIM)
    list(APPEND gzipped ${package_files}/${target})
  endforeach()
  add_custom_target(quorbel_package_files ALL DEPENDS ${gzipped})

  install(TARGETS quorbel RUNTIME DESTINATION ${program_dir})
  install(FILES ${asset_files} DESTINATION ${data_dir})
  install(PROGRAMS ${package_files}/quorbel DESTINATION ${launcher_dir})
  install(FILES ${packaging_dir}/${app_id}.desktop DESTINATION share/applications)
  install(FILES ${package_files}/${app_id}.metainfo.xml DESTINATION share/metainfo)
  foreach(size 16 32 48 64 128 192 256 512)
    install(FILES ${packaging_dir}/icons/quorbel-${size}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME quorbel.png)
  endforeach()
  install(FILES ${packaging_dir}/icons/quorbel.svg DESTINATION share/icons/hicolor/scalable/apps)
  install(FILES ${package_files}/quorbel.6.gz DESTINATION share/man/man6)
  install(FILES ${package_files}/copyright ${package_files}/changelog.gz ${package_files}/NOTICES.gz
          DESTINATION ${doc_dir})
  install(FILES ${packaging_dir}/lintian-overrides DESTINATION share/lintian/overrides RENAME quorbel)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
  # The long description; CPack puts the summary above it.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorbel asks for a text in a small dialog, then takes the whole screen:
it shows the text over a type specimen and types a banner below it,
glyph by glyph, with a typewriter's sounds and random pauses.
Escape ends it.")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # Debug information stays out of the installed program.
  set(CPACK_STRIP_FILES ON)
  # Shared libraries found by dpkg-shlibdeps; the dialog's text needs a
  # face that fontconfig can give for a sans-serif family.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-dejavu-core")
endif()
include(CPack)
