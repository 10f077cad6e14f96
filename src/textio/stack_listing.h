// The stack listing written after a severe report.
#pragma once

#include "platform/stack_walk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace textio {

inline constexpr std::size_t stack_listing_frames = 20;

// The header line and one line per frame, each with its line end.
std::string format_stack_listing(const std::vector<platform::stack_frame>& frames);

// Walks the stack and writes the listing to standard error, one write per line. With
// `fault_pc` nonzero it starts at the faulting instruction; otherwise `skip` frames out
// from its caller. Writes nothing when the stack cannot be walked.
void write_stack_listing(int skip, std::uintptr_t fault_pc);

} // namespace textio
