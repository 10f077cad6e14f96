# Cross build of the native Windows console program (64-bit) with the MinGW-w64 compilers of
# the POSIX thread model (the other model has no std::thread), linked statically so that the
# executable needs no DLL beside the system's own. Tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest runs each Windows program through Wine: the 64-bit loader itself where it can be found,
# since the wrapper script may print advice of its own on standard error.
find_program(DYDX_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
find_program(DYDX_WINE NAMES wine64 wine)
# The loader runs with the address space not randomized (setarch -R, wine-run.sh). Debian's
# wine64 has no preloader to hold Wine's fixed addresses before the C library starts, and the
# kernel puts the heap anywhere in the 1 GiB above the loader (0x7d000000): about one start in
# 8000 (a test session makes some 1000) the heap lies on 0x7ffe0000, the shared user data,
# and the program ends at once with status 1 ("failed to map the shared user data:
# c0000018", unseen with WINEDEBUG=-all). Unrandomized, the heap starts after the loader.
find_program(DYDX_SETARCH setarch)
if(DYDX_WINE AND DYDX_SETARCH)
  set(DYDX_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()

# DWARF 4 rather than the compiler's default 5: the debug information that the stack listing
# reads its routine names and lines from must be in a version that DbgHelp under Wine reads.
set(CMAKE_CXX_FLAGS_INIT "-gdwarf-4")
