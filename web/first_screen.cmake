# index.html with the program's first screen in it: runs GENERATOR (the
# program's first_screen, compiled for node) with NODE (node and its
# options, comma-separated) and puts its HTML in place of the marker line
# of IN, writing OUT.
string(REPLACE "," ";" NODE "${NODE}")
execute_process(COMMAND ${NODE} ${GENERATOR} OUTPUT_VARIABLE screen RESULT_VARIABLE failed)
if(failed OR screen STREQUAL "")
  message(FATAL_ERROR "${GENERATOR} gave no first screen (${failed})")
endif()
file(READ ${IN} page)
set(marker "<!-- the program's first screen -->\n")
string(FIND "${page}" "${marker}" at)
if(at LESS 0)
  message(FATAL_ERROR "${IN} has no line ${marker}")
endif()
string(REPLACE "${marker}" "${screen}" page "${page}")
file(WRITE ${OUT}.new "${page}")
file(RENAME ${OUT}.new ${OUT})
