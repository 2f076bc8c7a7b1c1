# Writes FOLDER/service-worker.js from TEMPLATE: @FILES@ the site's files
# (every file in FOLDER but the worker itself), @VERSION@ a digest of their
# names and contents, so that any change to the site is a new version of the
# worker, which browsers then install in place of the kept one.
# Usage: cmake -DFOLDER=... -DTEMPLATE=... -P web_site_worker.cmake
file(GLOB_RECURSE files RELATIVE ${FOLDER} ${FOLDER}/*)
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
set(digests "")
set(names "")
foreach(file ${files})
  file(SHA256 ${FOLDER}/${file} digest)
  string(APPEND digests "${file} ${digest}\n")
  string(APPEND names "  '${file}',\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 VERSION)
set(FILES "${names}")
configure_file(${TEMPLATE} ${FOLDER}/service-worker.js @ONLY)
