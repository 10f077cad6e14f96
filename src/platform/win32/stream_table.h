// The tool's small stream numbers and the Windows handles behind them: 0, 1 and 2 are the
// standard handles as they stand at each call, the others the handles of files opened here.
#pragma once

#include "platform/win32/windows_api.h"

namespace platform {

// The handle of stream `fd`, or INVALID_HANDLE_VALUE for a number that holds none.
HANDLE handle_of(int fd);

// True when stream `fd` is a console. Asked once for each handle, since asking the system is
// a round trip under some emulations, and the question comes with every line.
bool is_console_stream(int fd);

// Takes an open handle into the table; -1 when the table is full (the handle is left open).
int add_stream(HANDLE handle);

// Gives the number back and hands its handle to the caller, who closes it.
HANDLE remove_stream(int fd);

} // namespace platform
