# The rulebook of the C++ tests and fuzz targets: support/rulebook.h includes
# the tables that the build writes from rulebook.json (rulebook_header.py,
# through rulebook.py, which the Python tests read the same file with).
# Every target that includes support/rulebook.h links tarbik_rulebook.
if(NOT TARGET tarbik_rulebook)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(tarbik_rulebook_dir ${PROJECT_BINARY_DIR}/rulebook)
  add_custom_command(
    OUTPUT ${tarbik_rulebook_dir}/rulebook_tables.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${tarbik_rulebook_dir}
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_CURRENT_LIST_DIR}/rulebook_header.py
            ${tarbik_rulebook_dir}/rulebook_tables.h
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/rulebook_header.py ${CMAKE_CURRENT_LIST_DIR}/rulebook.py
            ${CMAKE_CURRENT_LIST_DIR}/rulebook.json
    COMMENT "Writing the rulebook's tables from rulebook.json"
    VERBATIM)
  add_custom_target(tarbik_rulebook_tables DEPENDS ${tarbik_rulebook_dir}/rulebook_tables.h)
  add_library(tarbik_rulebook INTERFACE)
  target_include_directories(tarbik_rulebook INTERFACE ${tarbik_rulebook_dir})
  add_dependencies(tarbik_rulebook tarbik_rulebook_tables)
endif()
