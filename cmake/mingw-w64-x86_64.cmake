# Cross-builds Tarbik for 64-bit Windows with Debian's MinGW-w64 (the posix
# thread model, g++-mingw-w64-x86-64-posix). Everything is linked statically,
# so tarbik.exe needs no DLL beside the system's own. Tests built this way run
# under Wine, found here as the emulator that CTest puts before them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARBIK_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER NAMES ${TARBIK_MINGW_TRIPLE}-g++-posix REQUIRED)
# GoogleTest's project also enables C.
find_program(CMAKE_C_COMPILER NAMES ${TARBIK_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${TARBIK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TARBIK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian keeps the 64-bit loader off PATH; `wine` finds it too but warns
# about a missing 32-bit half on every start.
find_program(TARBIK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(TARBIK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARBIK_WINE})
endif()
