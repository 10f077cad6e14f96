// File services of the platform: the only door from the text layer to the operating
// system's files and standard streams. Every call returns the platform's own code for a
// refusal (0 for success); nothing here reports or ends the run. A stream is a small number:
// 0, 1 and 2 are the standard streams, the others come from the opens below.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// The platform's path limit; every name field and name limit of the tool is this wide.
inline constexpr std::size_t path_limit = 4096;

struct open_outcome {
    int fd;    // the stream, or -1
    int error; // the platform's code for the refusal, 0 on success
};

// What a refusal comes to, whatever the platform's own code for it.
enum class refusal_kind {
    not_found,      // no such file, or no such folder on the way
    denied,         // access denied, or a write-protected medium
    exists,         // a name that must be new is taken
    bad_name,       // a name the platform cannot take, or one too long
    no_device,      // the drive or device does not exist
    too_many_files, // the process or the system has no stream left
    broken_pipe,    // the other end of a pipe has gone
    no_memory,      // the system has no memory for the call
    other,
};
refusal_kind classify_refusal(int code);

// The platform's own code for a refusal of this kind, for a caller that finds one without a
// call that failed (a name taken before the create, an allocation refused) and words it as
// the system does: classify_refusal gives the kind back.
int refusal_code(refusal_kind kind);

// Opens an existing file, for reading only or for reading and writing.
open_outcome open_existing(const char* path, bool writable);

// Creates a file that must not exist yet (never truncates, never follows a link at the
// final name), mode 0666 less the umask.
open_outcome create_new(const char* path, bool writable);

// Opens an existing file to read its bytes: a folder is refused, with the platform's code for
// reading a folder (of kind denied), as an open would refuse it.
open_outcome open_for_reading(const char* path);

// Opens something that exists to write on it from where it stands, cutting nothing: a
// device, a pipe, a terminal. A folder is refused as the platform refuses writing one.
open_outcome open_for_writing(const char* path);

// True when both streams, or the stream and what the path names, are one ordinary file (the
// same device and file number); never for a terminal, a pipe or a device, which a run may
// well read and write at once.
bool same_ordinary_file(int fd, int other_fd);
bool same_ordinary_file(int fd, const char* path);

// True when the path itself names a folder (a link at its end is not followed), so that a
// refusal to create it can be told apart from an ordinary file that exists.
bool names_folder(const char* path);

// Closes a stream; an interrupted close is not retried, since the stream is gone either way.
int close_file(int fd);

struct read_outcome {
    std::size_t bytes; // 0 with error 0 means end of data
    int error;
};

// One read of at most `count` bytes; an interrupted read is retried.
read_outcome read_bytes(int fd, void* buffer, std::size_t count);

struct write_outcome {
    std::size_t written; // bytes that went before a refusal (all of them on success)
    int error;           // the refusal's code, 0 on success
};

// Writes all `count` bytes, retrying interrupted and short writes.
write_outcome write_all(int fd, const void* buffer, std::size_t count);

// write_all for a caller that needs only the code (0 on success).
int write_bytes(int fd, const void* buffer, std::size_t count);

// Writes the parts one after another, as write_bytes would their concatenation, in as few
// calls as the system allows (a write of several hundred KiB to a file costs more a byte
// than one of some MiB). At most gathered_parts parts.
inline constexpr std::size_t gathered_parts = 16;
int write_gathered(int fd, std::span<const std::string_view> parts);

// Writes all `count` bytes within about `milliseconds`: each write waits first, at most for
// the time left, until the descriptor can take bytes, and asks for no more than a pipe takes
// without blocking then. Returns 0, the errno of a refusal, or ETIMEDOUT when the time ran
// out (a pipe that nobody reads, a terminal held by flow control).
int write_within(int fd, const void* buffer, std::size_t count, int milliseconds);

// Takes back the last `count` bytes written before the file position of a regular file: the
// file is cut there and the position set there. Returns 0 or the refusal's code.
int cut_back(int fd, std::size_t count);

// Moves the file position by `offset` bytes from where it stands; returns 0 or the code.
int seek_relative(int fd, long long offset);

bool is_terminal(int fd);
bool is_seekable(int fd);
bool is_directory(int fd);

// Non-blocking locks, where the platform's opens do not share by themselves; a lock held
// elsewhere is refused with a code of kind `other`.
int lock_shared(int fd);
int lock_exclusive(int fd);

// Opens each of the standard descriptors 0, 1 and 2 that is closed on the null device, so
// that no file opened later takes a standard stream's number. Standard input is opened for
// reading (it ends at once); standard output for reading only, so that a write on it still
// fails as on a closed descriptor and is reported; standard error for writing, where the
// reports vanish. Call first, before anything is opened. Returns the streams found closed,
// one bit each (1 << descriptor).
unsigned open_closed_standard_streams();

// The current directory as an absolute path, or "" when the platform will not say.
std::string current_directory();

// The name made absolute against the current directory, with "." and ".." and repeated
// separators folded as text (no link is followed, nothing is looked up). A name that ends in
// a separator, "." or ".." keeps one trailing separator, since it can only name a folder.
// Returns the name unchanged when the current directory is unknown.
std::string absolute_path(std::string_view name);

// True when a typed name has a folder part (a separator, or a drive where names have one),
// so that it cannot be a reserved device word.
bool has_folder_part(std::string_view name);

// What opens the device that the reserved word (COM1, PRN, NUL...) stands for on this
// platform, or "" when the platform has no such device.
std::string device_path(std::string_view word);

// The platform's own message text for a refusal code, or "" when it has none.
std::string error_text(int code);

} // namespace platform
