// Result files that appear whole or not at all: the bytes go to a temporary file in the
// result's folder, which is linked into place at the end without replacing anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

struct result_file {
    int fd = -1;                    // the temporary file, open for writing
    std::string path;               // the name the result takes
    std::string temporary;          // the temporary's name; empty for a file that has none
    std::uint64_t reserved_end = 0; // the end of the space reserved for it, 0 for none
};

// True when something, even a dangling link, has the name `path`.
bool name_taken(const char* path);

// What the name a result is to take stands for now: nothing; an ordinary file (or a link at
// the name that leads to one, or to nothing), which a result replaces only when asked to; or
// something else (a device, a pipe, a terminal, a folder), which is written as it is.
enum class name_use { free, ordinary_file, other };
struct name_check {
    name_use use;
    int error; // the refusal of the look itself (a name too long, a folder not to be entered)
};
name_check check_result_name(const char* path);

// The longest file name (the last part of a path) that the folder of `path` takes.
std::size_t name_length_limit(const std::string& path);

// Makes the temporary file in `path`'s folder: an unnamed file where the file system has
// them (nothing to clean up, whatever ends the process), else a new hidden name beside
// `path`, cut where the folder's name limit needs it. Returns 0 or the errno of the refusal.
int begin_result_file(const std::string& path, result_file& file);

// Reserves the temporary's disk space from `written` (the end of its bytes so far) up to
// `end` without changing its size: a file system allocates space for written pages far faster
// when it was reserved in large steps than page by page. place_result_file gives back what
// the bytes did not fill. False where the file system (or the platform) reserves no space.
bool reserve_result_space(result_file& file, std::uint64_t written, std::uint64_t end);

// How the finished result takes its name.
enum class placing { never_replace, replace };

// Gives the finished temporary the name `file.path`: with never_replace it fails with the
// code for an existing name when that name is taken; with replace it takes the place of what
// has that name in one step, so that a reader sees the old file or the new one, never a part.
// The temporary is closed either way. Returns 0 or the platform's code.
int place_result_file(result_file& file, placing how = placing::never_replace);

// Closes and removes the temporary. Makes only calls that are safe while another thread
// writes to the file, so it may run when an interrupt ends the run.
void discard_result_file(result_file& file);

} // namespace platform
