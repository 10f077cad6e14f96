// The stack listing: a header line and one line per active frame, innermost first.
#include "textio/stack_listing.h"

#include "number/hex_text.h"
#include "textio/error_line.h"

#include <string_view>

namespace textio {

namespace {

// Builds the listing as text from frames already walked. The header and the frame lines share one
// padding helper, so the columns line up: each header width is a field's width plus the two blanks
// after it, such as 17 + 2 = 19 for the image. One path returns the whole listing as a string with
// line ends, the other walks the stack itself and sends line by line.
constexpr std::string_view unknown = "Unknown";

std::string_view or_unknown(std::string_view text) {
    return text.empty() ? unknown : text;
}

// `text` left in `width` columns: cut when longer, blank-padded when shorter.
void append_left(std::string& line, std::string_view text, std::size_t width) {
    // Cutting first keeps the subtraction below from wrapping: a 20-character name in 17 columns
    // becomes 17 characters and no blanks.
    text = text.substr(0, width);
    line += text;
    line.append(width - text.size(), ' ');
}

void append_right(std::string& line, std::string_view text, std::size_t width) {
    text = text.substr(0, width);
    line.append(width - text.size(), ' ');
    line += text;
}

} // namespace

std::string stack_listing_header() {
    std::string line;
    append_left(line, "Image", 19);
    append_left(line, "PC", 10);
    append_left(line, "Routine", 19);
    append_left(line, "Line", 12);
    append_left(line, "Source", 19);
    return line;
}

std::string stack_frame_line(const platform::stack_frame& frame) {
    std::string line;
    append_left(line, or_unknown(frame.image), 17);
    line += "  ";
    line += number::to_hex(frame.pc, number::hex_letters::upper, 8).view();
    line += "  ";
    append_left(line, or_unknown(frame.routine), 17);
    line += "  ";
    append_right(line, frame.line > 0 ? std::to_string(frame.line) : unknown, 10);
    line += "  ";
    line += or_unknown(frame.source);
    return line;
}

std::string format_stack_listing(const std::vector<platform::stack_frame>& frames) {
    std::string listing = stack_listing_header() + '\n';
    for (const platform::stack_frame& frame : frames)
        listing += stack_frame_line(frame) + '\n';
    return listing;
}

void write_stack_listing(int skip, std::uintptr_t fault_pc) {
    if (!platform::stack_walking_available()) return;
    // Skip this routine as well: the caller asked to count from itself.
    auto frames = platform::walk_stack(stack_listing_frames, skip + 1, fault_pc);
    // Written after the walk, so it appears even when no frames came back.
    write_error_line(stack_listing_header());
    for (const platform::stack_frame& frame : frames)
        write_error_line(stack_frame_line(frame));
}

} // namespace textio
