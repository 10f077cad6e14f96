// Result files that appear whole or not at all: the bytes go to a temporary file in the
// result's folder, which is linked into place at the end without replacing anything.
#pragma once

#include <string>

namespace platform {

struct result_file {
    int fd = -1;           // the temporary file, open for writing
    std::string path;      // the name the result takes
    std::string temporary; // the temporary's name; empty for a file that has none
};

// True when something, even a dangling link, has the name `path`.
bool name_taken(const char* path);

// Makes the temporary file in `path`'s folder: an unnamed file where the file system has
// them (nothing to clean up, whatever ends the process), else a new hidden name beside
// `path`. Returns 0 or the errno of the refusal.
int begin_result_file(const std::string& path, result_file& file);

// Gives the finished temporary the name `file.path`, failing with EEXIST when that name is
// taken; the temporary is closed either way. Returns 0 or the errno.
int place_result_file(result_file& file);

// Closes and removes the temporary. Makes only calls that are safe while another thread
// writes to the file, so it may run when an interrupt ends the run.
void discard_result_file(result_file& file);

} // namespace platform
