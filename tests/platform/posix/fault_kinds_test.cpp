// Fault signals and their kernel codes map to the processor exceptions they stand for.
#include "platform/posix/fault_kinds.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using platform::exception_kind;

TEST(ClassifyFault, EachSignalAndCode) {
    struct row {
        int signal_number;
        int si_code;
        bool near_stack;
        exception_kind kind;
        long code;
    };
    const row rows[] = {
        {SIGSEGV, SEGV_MAPERR, false, exception_kind::access_violation, 0},
        {SIGSEGV, SEGV_ACCERR, true, exception_kind::stack_overflow, 0},
        {SIGBUS, BUS_ADRALN, false, exception_kind::datatype_misalignment, 0},
        {SIGBUS, BUS_ADRERR, false, exception_kind::in_page_error, 0},
        {SIGTRAP, TRAP_BRKPT, false, exception_kind::breakpoint, 0},
        {SIGTRAP, TRAP_TRACE, false, exception_kind::single_step, 0},
        {SIGILL, ILL_ILLOPN, false, exception_kind::illegal_instruction, 0},
        {SIGILL, ILL_PRVOPC, false, exception_kind::privileged_instruction, 0},
        {SIGFPE, FPE_INTDIV, false, exception_kind::integer_divide_by_zero, 0},
        {SIGFPE, FPE_INTOVF, false, exception_kind::integer_overflow, 0},
        // A floating-point trap has no report of its own: the catch-all with the signal.
        {SIGFPE, FPE_FLTDIV, false, exception_kind::other, SIGFPE},
        {SIGSYS, 0, false, exception_kind::other, SIGSYS},
        // Only a SIGSEGV beside the stack pointer is an overflow.
        {SIGBUS, BUS_ADRERR, true, exception_kind::in_page_error, 0},
    };
    for (const row& r : rows) {
        auto info = platform::classify_fault(r.signal_number, r.si_code, r.near_stack, 0x1234);
        EXPECT_EQ(info.kind, r.kind) << "signal " << r.signal_number << " code " << r.si_code;
        EXPECT_EQ(info.code, r.code) << "signal " << r.signal_number;
        EXPECT_EQ(info.fault_pc, 0x1234u);
    }
}

TEST(IsNearStackPointer, GuardPageButNotWildPointers) {
    const std::uintptr_t sp = 0x7ffd'0000'8000;
    EXPECT_TRUE(platform::is_near_stack_pointer(sp - 8, sp));     // a call that overflowed
    EXPECT_TRUE(platform::is_near_stack_pointer(sp - 60000, sp)); // a large frame
    EXPECT_FALSE(platform::is_near_stack_pointer(0, sp));         // a null pointer
    EXPECT_FALSE(platform::is_near_stack_pointer(sp - (1 << 20), sp));
}

} // namespace
