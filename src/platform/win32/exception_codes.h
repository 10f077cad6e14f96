// Turning a processor exception, as Windows describes it, into the tool's kind of exception.
// Kept apart from the handlers so that the mapping can be tested without faulting.
#pragma once

#include "platform/signals.h"

namespace platform {

// The exception for the exception code `code`; `fault_pc` is passed through. A code without
// a kind of its own is `other`, with the code kept.
exception_info classify_exception(unsigned long code, std::uintptr_t fault_pc);

} // namespace platform
