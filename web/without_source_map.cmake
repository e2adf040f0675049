# cmake -DIN=<file.js> -DOUT=<file.js> -P without_source_map.cmake
# Copies a script without its closing sourceMappingURL comment.
file(READ "${IN}" text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE "${OUT}" "${text}")
