// The mapping from fault signals and their kernel codes to processor exceptions.
#include "platform/posix/fault_kinds.h"

#include <csignal>

namespace platform {

namespace {
exception_kind kind_of(int signal_number, int si_code, bool near_stack_pointer) {
    using k = exception_kind;
    switch (signal_number) {
    case SIGSEGV:
        return near_stack_pointer ? k::stack_overflow : k::access_violation;
    case SIGBUS:
        return si_code == BUS_ADRALN ? k::datatype_misalignment : k::in_page_error;
    case SIGTRAP:
        return si_code == TRAP_TRACE ? k::single_step : k::breakpoint;
    case SIGILL:
        return si_code == ILL_PRVOPC ? k::privileged_instruction : k::illegal_instruction;
    case SIGFPE:
        // Floating-point exceptions are masked for the whole run; should one be unmasked
        // all the same, it has no report of its own and falls to the catch-all.
        if (si_code == FPE_INTDIV) return k::integer_divide_by_zero;
        if (si_code == FPE_INTOVF) return k::integer_overflow;
        return k::other;
    default:
        return k::other;
    }
}
} // namespace

exception_info classify_fault(int signal_number, int si_code, bool near_stack_pointer,
                              std::uintptr_t fault_pc) {
    exception_kind kind = kind_of(signal_number, si_code, near_stack_pointer);
    long code = kind == exception_kind::other ? signal_number : 0;
    return {kind, code, fault_pc};
}

bool is_near_stack_pointer(std::uintptr_t address, std::uintptr_t stack_pointer) {
    // A push or call that overflows faults just below the stack pointer; a large frame may
    // touch its far end first. Ordinary wild pointers (null, freed heap) lie far from it.
    constexpr std::uintptr_t reach = 64 * 1024;
    return address + reach >= stack_pointer && address <= stack_pointer + reach;
}

} // namespace platform
