# cmake -DPAGE=<page folder> -DFILES=<name,name,...> -DIN=<sw.js.in> -DOUT=<sw.js> -P service_worker.cmake
# Writes the service worker with the list of files it keeps and the build's
# name: a hash of those files' contents, so that it changes with any of them.
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
foreach(name IN LISTS FILES)
  file(SHA256 "${PAGE}/${name}" hash)
  string(APPEND hashes "${hash}  ${name}\n")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING "${build}" 0 16 TARBIK_PAGE_BUILD)
set(TARBIK_KEPT_FILES "\"./\"")
foreach(name IN LISTS FILES)
  string(APPEND TARBIK_KEPT_FILES ", \"${name}\"")
endforeach()
configure_file("${IN}" "${OUT}" @ONLY)
