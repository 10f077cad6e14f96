// The console's text as the tool's UTF-8 bytes: a console hands its lines over as UTF-16
// (ReadConsoleW) and shows UTF-16 (WriteConsoleW), whatever code page it is set to, so that
// a name typed there reaches the file system as typed and a report shows it as it is.
#pragma once

#include "platform/files.h"
#include "platform/win32/windows_api.h"

namespace platform {

// True when the handle is a console's input or screen buffer.
bool is_console(HANDLE handle);

// At most `count` bytes of the console's input as UTF-8; a line is read whole from the
// console and handed out over as many calls as it needs. 0 bytes: the input has ended.
read_outcome read_console_text(HANDLE console, void* buffer, std::size_t count);

// Shows UTF-8 bytes on the console; bytes that are no UTF-8 go to it as they are.
write_outcome write_console_text(HANDLE console, const char* bytes, std::size_t count);

} // namespace platform
