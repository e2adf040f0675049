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
# The page's comments and the blanks that begin its lines are for whoever
# reads index.html, not for the bytes of a first visit over a slow link: the
# page goes without them (around the first screen, which keeps every blank).
string(SUBSTRING "${page}" 0 ${at} before)
string(LENGTH "${marker}" marker_length)
math(EXPR after_at "${at} + ${marker_length}")
string(SUBSTRING "${page}" ${after_at} -1 after)
foreach(part IN ITEMS before after)
  string(REGEX REPLACE "<!--([^-]|-[^-]|--[^>])*-->\n?" "" ${part} "${${part}}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" ${part} "${${part}}")
  string(REGEX REPLACE "\n[ ]+" "\n" ${part} "${${part}}")
  string(REGEX REPLACE "\n\n+" "\n" ${part} "${${part}}")
endforeach()
set(page "${before}${screen}${after}")
file(WRITE ${OUT}.new "${page}")
file(RENAME ${OUT}.new ${OUT})
