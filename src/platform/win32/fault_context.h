// The processor state at the last fault, kept for the stack walk of its listing.
#pragma once

#include "platform/win32/windows_api.h"

namespace platform {

// Set by the exception handler before it reports; the walk starts there when asked to start
// at the faulting instruction.
extern CONTEXT fault_context;
extern bool fault_context_set;

} // namespace platform
