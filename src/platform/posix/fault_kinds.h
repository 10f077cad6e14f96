// Turning a fault signal, as the kernel describes it, into the processor exception it stands
// for. Kept apart from the handlers so that the mapping can be tested without faulting.
#pragma once

#include "platform/signals.h"

namespace platform {

// The exception for signal `signal_number` with the kernel's `si_code`. `near_stack_pointer`
// tells that the faulting address lies beside the stack pointer of the faulting thread: a
// SIGSEGV there is a stack overflow. `fault_pc` is passed through.
exception_info classify_fault(int signal_number, int si_code, bool near_stack_pointer,
                              std::uintptr_t fault_pc);

// True when a fault at `address` with the stack pointer at `stack_pointer` is the stack
// running into its guard: the address is within a small distance of the stack pointer.
bool is_near_stack_pointer(std::uintptr_t address, std::uintptr_t stack_pointer);

} // namespace platform
