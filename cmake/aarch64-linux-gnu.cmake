# Cross build for 64-bit Arm Linux with Debian's aarch64-linux-gnu compilers; the programs
# (tests among them) run under qemu-user on the build machine, on the target's C library of
# /usr/aarch64-linux-gnu. The project's own flags (cmake/layers.cmake) apply unchanged, among
# them -ffp-contract=off: g++ for aarch64 would otherwise fuse a * b + c, which x86 never does.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs each program through aarch64-run.sh (qemu-user, all of a program's threads on one
# processor: the script says why).
find_program(DYDX_QEMU NAMES qemu-aarch64)
if(DYDX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/aarch64-run.sh)
endif()
