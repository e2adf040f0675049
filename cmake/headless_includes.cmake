# Fails when a source of a target that needs no terminal includes, itself or
# through another header, a header of the console's screens, keys and
# terminal. Run by CTest:
#   cmake -D COMPILER=<c++> -D FLAGS=<a|b> -D INCLUDES=<dir|dir> -D ROOT=<dir>
#         -D SOURCES=<file|file> -P headless_includes.cmake
set(forbidden console/console.h console/screen.h console/view.h console/keys.h console/line_editor.h
    console/platform.h terminal/)
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" sources "${SOURCES}")
string(REPLACE "|" ";" flags "${FLAGS}")
set(include_flags)
foreach(dir IN LISTS includes)
  list(APPEND include_flags "-I${dir}")
endforeach()
set(failed)
foreach(source IN LISTS sources)
  if(NOT IS_ABSOLUTE "${source}")
    set(source "${ROOT}/${source}")
  endif()
  if(NOT source MATCHES "\\.cpp$")
    continue()
  endif()
  execute_process(COMMAND ${COMPILER} ${flags} ${include_flags} -MM ${source}
                  OUTPUT_VARIABLE headers ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${source}: the compiler could not list its headers:\n${errors}")
  endif()
  foreach(header IN LISTS forbidden)
    string(FIND "${headers}" "/${header}" at)
    if(NOT at EQUAL -1)
      list(APPEND failed "${source} includes ${header}")
    endif()
  endforeach()
  message(STATUS "${source}: no header of the console")
endforeach()
if(failed)
  list(JOIN failed "\n" text)
  message(FATAL_ERROR "${text}")
endif()
