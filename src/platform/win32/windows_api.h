// The Windows API for the files of this folder, less the macros whose names clash with the
// platform interface (the C runtime's `exception_info` and `exception_code`).
#pragma once

#include <windows.h>

#undef exception_info
#undef exception_code
