# cmake -DIN=<file.js> -DOUT=<file.js> -P without_comments.cmake
# Copies one of the page's own scripts without its lines that are comments
# alone (their first characters besides blanks are //): a first visit over a
# slow link is made of the page's bytes, which the comments need not add to.
# The page's scripts have no string that spans lines.
file(READ "${IN}" text)
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" text "\n${text}")
string(SUBSTRING "${text}" 1 -1 text)
file(WRITE "${OUT}" "${text}")
