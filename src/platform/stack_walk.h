// Walking and symbolising the calling thread's stack, for the listing after a severe report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct stack_frame {
    std::string image;   // file name of the module, without folders; "" when unknown
    std::uintptr_t pc;   // the instruction address relative to its module's load base
    std::string routine; // demangled routine name; "" when unknown
    int line;            // source line number; 0 when unknown
    std::string source;  // source file name, without folders; "" when unknown
};

// At most `limit` frames, innermost first. With `start_pc` nonzero the list begins at the
// frame holding that address (the faulting instruction); otherwise at the caller of
// walk_stack, `skip` frames further out.
std::vector<stack_frame> walk_stack(std::size_t limit, int skip, std::uintptr_t start_pc);

// False when the stack-walking service cannot be had; the listing is then left out.
bool stack_walking_available();

} // namespace platform
