# cmake -DIN=<file.js> -DOUT=<file.js> -P without_comments.cmake
# Copies one of the page's own scripts without its lines that are comments
# alone (their first characters besides blanks are //), without the blanks
# that begin a line and without empty lines: a first visit over a slow link
# is made of the page's bytes, which the comments and the indentation need
# not add to. Every line break stays, so the script means what it meant. The
# page's scripts have no string that spans lines.
file(READ "${IN}" text)
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" text "\n${text}")
string(REGEX REPLACE "\n[ ]+" "\n" text "${text}")
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
string(SUBSTRING "${text}" 1 -1 text)
file(WRITE "${OUT}" "${text}")
