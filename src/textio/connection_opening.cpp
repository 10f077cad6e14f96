// Opening files and devices for connections, and the report for each refusal.
#include "textio/connection_opening.h"

#include "platform/files.h"
#include "textio/refusal_statuses.h"
#include "textio/reports.h"

namespace textio {

namespace {

using platform::refusal_kind;

bool is_denial(int error) {
    return error != 0 && platform::classify_refusal(error) == refusal_kind::denied;
}

[[noreturn]] void refuse(connection& c, const std::string& path, int error) {
    // Creating over an existing folder is refused as an existing name, but a folder is
    // never a connection: that is a denial, not an overwrite.
    if (platform::classify_refusal(error) == refusal_kind::exists &&
        platform::names_folder(path.c_str()))
        fail_io(failure::access_denied, c);
    refusal_report report = report_for_open_refusal(error);
    fail_io(report.number, c, report.with_os_text ? error : 0);
}

platform::open_outcome attempt(const std::string& path, file_status status, stream_kind kind,
                               bool writable) {
    // A device already exists: it is opened, never created.
    if (status == file_status::new_file && kind == stream_kind::file)
        return platform::create_new(path.c_str(), writable);
    return platform::open_existing(path.c_str(), writable);
}

// A file that opened is kept only when it is no folder and its lock can be had; a device is
// shared by nature and takes no lock.
void settle_file(connection& c, int fd, file_status status) {
    if (platform::is_directory(fd)) {
        platform::close_file(fd);
        fail_io(failure::access_denied, c);
    }
    int locked =
        status == file_status::new_file ? platform::lock_exclusive(fd) : platform::lock_shared(fd);
    if (locked != 0) {
        platform::close_file(fd);
        fail_io(failure::open_failure, c, locked);
    }
}

void open_stream(connection& c, const std::string& path, file_status status, stream_kind kind) {
    // The input is only ever read, so it asks for no write access.
    bool writable = status == file_status::new_file;
    platform::open_outcome opened = attempt(path, status, kind, writable);
    if (writable && is_denial(opened.error)) {
        opened = attempt(path, status, kind, false);
        writable = false;
    }
    if (opened.fd < 0) refuse(c, path, opened.error);
    if (kind == stream_kind::file) settle_file(c, opened.fd, status);
    c.stream = opened.fd;
    c.kind = kind;
    c.read_only = !writable;
}

void connect_standard(connection& c, int fd) {
    c.kind = stream_kind::standard_stream;
    c.stream = fd;
}

} // namespace

refusal_report report_for_open_refusal(int error) {
    const refusal_status& row = refusal_status_of(platform::classify_refusal(error));
    return {row.report, row.with_os_text};
}

void open_resolved(connection& c, const resolved_name& resolved, file_status status) {
    switch (resolved.target) {
    case name_target::file:
        return open_stream(c, resolved.path, status, stream_kind::file);
    case name_target::device:
        return open_stream(c, resolved.path, status, stream_kind::device);
    case name_target::missing_device:
        fail_io(failure::no_such_device, c);
    case name_target::bad_name:
        fail_io(failure::bad_file_name, c);
    case name_target::console:
        c.kind = stream_kind::console;
        return;
    case name_target::standard_input:
        return connect_standard(c, platform::standard_input);
    case name_target::standard_output:
        return connect_standard(c, platform::standard_output);
    case name_target::standard_error:
        return connect_standard(c, platform::standard_error);
    }
}

} // namespace textio
