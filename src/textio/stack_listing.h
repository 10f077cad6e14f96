// The stack listing written after a severe report.
#pragma once

#include "platform/stack_walk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace textio {

inline constexpr std::size_t stack_listing_frames = 20;

// The header line, without its line end: "Image", "PC", "Routine", "Line" and "Source" padded
// to 19, 10, 19, 12 and 19 columns.
std::string stack_listing_header();

// One frame's line, without its line end: image and routine left in 17 columns and cut at 17,
// the pc in 8 upper-case hexadecimal digits, the line right in 10, then the source file, with
// two blanks between columns and "Unknown" for what is not known.
std::string stack_frame_line(const platform::stack_frame& frame);

// The header line and one line per frame, each with its line end.
std::string format_stack_listing(const std::vector<platform::stack_frame>& frames);

// Walks the stack and writes the listing to standard error, one write per line. With
// `fault_pc` nonzero it starts at the frame holding that address (the faulting instruction,
// or the place of a report); otherwise `skip` frames out from its caller. Writes nothing when
// the stack cannot be walked.
void write_stack_listing(int skip, std::uintptr_t fault_pc);

} // namespace textio
