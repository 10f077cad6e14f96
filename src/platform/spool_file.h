// The spool: a file for a copy of an input that cannot be read twice (standard input, a
// pipe), written once and read again from its start, that the system itself removes when
// its stream is closed or the process ends, however it ends.
#pragma once

#include "platform/files.h"

#include <string>

namespace platform {

// The folder for temporary files: $TMPDIR (or /tmp) on POSIX systems, the system's
// temporary folder (TMP, TEMP, the profile's) on Windows.
std::string temporary_folder();

// A new file in `folder`, one stream open for reading and writing, that goes when the stream
// is closed. On Linux it has no name at all (O_TMPFILE); elsewhere on POSIX its name is
// removed before this returns; on Windows its name stays until the close (delete on close,
// the name shared for deletion), since the system removes no open file's name.
open_outcome open_spool_file(const char* folder);

// Sets the stream's position back to its start: 0 or the refusal's code.
int rewind_file(int fd);

} // namespace platform
