// From a typed name field to what a connection opens: the trimmed name, the reserved names of
// the standard streams and devices, and the absolute path of an ordinary file.
#pragma once

#include <string>
#include <string_view>

namespace textio {

enum class name_target {
    file,            // an ordinary file at `path`
    console,         // CON: standard input for reads, standard output for writes
    standard_input,  // CONIN$
    standard_output, // CONOUT$, USER
    standard_error,  // ERR
    device,          // a device opened by its platform path (NUL)
    missing_device,  // a device word this platform has no device for
    bad_name,        // a name no file can have: it holds a NUL, or did not fit its field
};

struct resolved_name {
    name_target target = name_target::file;
    std::string name; // the connection's name: the absolute path, or the reserved word
    std::string path; // what is opened: the file's path or the device's; empty for a stream
};

// Resolves a blank-padded name field. Leading blanks and trailing blanks and NULs go; every
// other byte, a tab for one, stays part of the name. An empty name stays empty (it opens no
// file). A name that still holds a NUL (where the platform would cut it) or the mark of a
// line too long for the field is a bad name, kept as typed (without the mark) for its report. A
// relative name is made absolute against the current directory, unless the absolute path would not
// fit the platform's path limit, when the name is used as typed.
resolved_name resolve_file_name(std::string_view name_field);

} // namespace textio
