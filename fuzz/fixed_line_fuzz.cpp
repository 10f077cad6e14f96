// Fuzz target for the fixed-width line reader and the resolution of a typed file name: any
// bytes, cut into lines, each line read into a field of a chosen width and resolved as a
// name. Each field holds its record as cut by the plain rule (LF ends a line, one CR before
// it goes with it, a line of the one byte 0x1A ends the data), blank-padded, or for a longer
// line its start with the mark of the rest; end of the data is report 24; and each resolved
// name is a bad name (a NUL, or the mark) or trimmed, and its path absolute and folded.
//
// The first byte chooses the field's width (bits 0-2) and the size of each platform read
// (bits 3-4). The rest is the data.
#include "fuzz_support.h"
#include "platform/files.h"
#include "textio/file_names.h"
#include "textio/fixed_line_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

// The records of the data, cut by the plain rule.
std::vector<std::string_view> records_of(std::string_view data) {
    std::vector<std::string_view> records;
    while (!data.empty()) {
        std::size_t lf = data.find('\n');
        std::string_view record = data.substr(0, lf);
        data.remove_prefix(lf == std::string_view::npos ? data.size() : lf + 1);
        if (lf != std::string_view::npos && record.ends_with('\r')) record.remove_suffix(1);
        if (record == "\x1a") break;
        records.push_back(record);
    }
    return records;
}

std::string expected_field(std::string_view record, std::size_t width) {
    std::string field(record.substr(0, width));
    field.resize(width, ' ');
    if (record.size() > width) field.back() = textio::line_too_long_mark;
    return field;
}

void check_resolved(std::string_view field) {
    textio::resolved_name r = textio::resolve_file_name(field);
    std::string_view name = r.name;
    // A name holding a NUL, or from a line too long for its field, is kept as typed.
    if (r.target == textio::name_target::bad_name)
        return check(r.path.empty() && name.find(textio::line_too_long_mark) == name.npos &&
                     field.find(name) != std::string_view::npos &&
                     (name.find('\0') != name.npos || field.back() == textio::line_too_long_mark));
    check(field.find('\n') == std::string_view::npos);
    if (name.empty()) return check(r.target == textio::name_target::file && r.path.empty());
    check(name.front() != ' ' && name.back() != ' ' && name.back() != '\0');
    if (r.target != textio::name_target::file)
        return check(name.find('/') == std::string_view::npos);
    check(r.path == r.name);
    // A name made absolute is folded; one that would not fit is used as typed.
    if (r.path.size() >= platform::path_limit || r.path.front() != '/')
        return check(field.find(r.path) != std::string_view::npos);
    check(r.path.find("//") == std::string::npos && r.path.find("/./") == std::string::npos &&
          r.path.find("/../") == std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) return 0;
    fuzz::install_platform();
    platform::sys.getcwd = platform::real_syscalls.getcwd;
    constexpr std::size_t widths[] = {1, 2, 8, 64, 255, 256, 257, platform::path_limit};
    constexpr std::size_t chunks[] = {0, 1, 3, 64};
    std::size_t width = widths[bytes[0] & 7];
    std::string_view data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    fuzz::begin(data, chunks[bytes[0] >> 3 & 3]);
    std::vector<std::string_view> records = records_of(data);
    textio::connection c;
    textio_test::make_file_connection(c);
    std::string field(width, '#');
    std::size_t read = 0;
    try {
        for (; read <= records.size(); ++read) {
            textio::read_fixed_line(c, field);
            check(read < records.size() && field == expected_field(records[read], width));
            check_resolved(field);
        }
        check(false); // the line after the last record is the end of the data
    } catch (const fuzz::run_ended& end) {
        check(end.status == 24 && read == records.size());
        check(fuzz::error_output == fuzz::report_line(24, c));
    }
    return 0;
}
