# Cross-builds Tarbik for 64-bit ARM Linux (arm64, aarch64) with Debian's
# g++-aarch64-linux-gnu, against the glibc of its sysroot /usr/aarch64-linux-gnu.
# Tests built this way run under qemu-user, found here as the emulator that
# CTest puts before them (no binfmt registration is assumed).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TARBIK_CROSS_TRIPLE aarch64-linux-gnu)
set(TARBIK_CROSS_SYSROOT /usr/${TARBIK_CROSS_TRIPLE})
find_program(CMAKE_CXX_COMPILER NAMES ${TARBIK_CROSS_TRIPLE}-g++ REQUIRED)
# GoogleTest's project also enables C.
find_program(CMAKE_C_COMPILER NAMES ${TARBIK_CROSS_TRIPLE}-gcc REQUIRED)

set(CMAKE_FIND_ROOT_PATH ${TARBIK_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(TARBIK_QEMU NAMES qemu-aarch64 qemu-aarch64-static NO_CMAKE_FIND_ROOT_PATH)
if(TARBIK_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TARBIK_QEMU} -L ${TARBIK_CROSS_SYSROOT})
endif()
