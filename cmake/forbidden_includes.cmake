# Fails when a source of a target includes, itself or through another
# header, a header of a folder that the target must not reach: the console
# (src/console/) or the ANSI terminal (src/terminal/) from a target that needs
# no terminal; the program above it (src/app/, src/sheet/, src/rules/) from
# the platform. Run by CTest:
#   cmake -D COMPILER=<c++> -D FLAGS=<a|b> -D INCLUDES=<dir|dir> -D ROOT=<dir>
#         -D SOURCES=<file|file> -D FORBIDDEN=<src/folder/|...>
#         -P forbidden_includes.cmake
# or, for every source and header of a folder (with -MG among the flags for
# the headers of another platform, which this compiler may lack):
#         ... -D FOLDER=<dir> ...
string(REPLACE "|" ";" forbidden "${FORBIDDEN}")
string(REPLACE "|" ";" includes "${INCLUDES}")
if(FOLDER)
  file(GLOB_RECURSE sources ${FOLDER}/*.cpp ${FOLDER}/*.h)
else()
  string(REPLACE "|" ";" sources "${SOURCES}")
endif()
string(REPLACE "|" ";" flags "${FLAGS}")
if(NOT forbidden)
  message(FATAL_ERROR "FORBIDDEN names no folder")
endif()
set(include_flags)
foreach(dir IN LISTS includes)
  list(APPEND include_flags "-I${dir}")
endforeach()
set(failed)
set(checked 0)
foreach(source IN LISTS sources)
  if(NOT IS_ABSOLUTE "${source}")
    set(source "${ROOT}/${source}")
  endif()
  if(NOT source MATCHES "\\.(cpp|h)$")
    continue()  # a resource, a generated file
  endif()
  execute_process(COMMAND ${COMPILER} ${flags} ${include_flags} -x c++ -MM ${source}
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
  math(EXPR checked "${checked} + 1")
  message(STATUS "${source}: nothing of ${FORBIDDEN}")
endforeach()
if(checked EQUAL 0)
  message(FATAL_ERROR "no source to check")
endif()
if(failed)
  list(JOIN failed "\n" text)
  message(FATAL_ERROR "${text}")
endif()
