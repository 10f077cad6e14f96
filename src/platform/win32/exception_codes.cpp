// The exception codes of the processor faults, each with its kind.
#include "platform/win32/exception_codes.h"

#include "platform/win32/windows_api.h"

namespace platform {

namespace {
struct code_kind {
    DWORD code;
    exception_kind kind;
};

using k = exception_kind;
// The codes are distinct, so the order of the rows does not matter. A code without a row, such as
// that of a floating-point division by zero, becomes `other`; a new kind needs its row here to be
// reported.
constexpr code_kind kinds[] = {
    {EXCEPTION_ACCESS_VIOLATION, k::access_violation},
    {EXCEPTION_DATATYPE_MISALIGNMENT, k::datatype_misalignment},
    {EXCEPTION_BREAKPOINT, k::breakpoint},
    {EXCEPTION_SINGLE_STEP, k::single_step},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, k::array_bounds_exceeded},
    {EXCEPTION_FLT_DENORMAL_OPERAND, k::denormal_operand},
    {EXCEPTION_FLT_STACK_CHECK, k::float_stack_check},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, k::integer_divide_by_zero},
    {EXCEPTION_INT_OVERFLOW, k::integer_overflow},
    {EXCEPTION_PRIV_INSTRUCTION, k::privileged_instruction},
    {EXCEPTION_IN_PAGE_ERROR, k::in_page_error},
    {EXCEPTION_ILLEGAL_INSTRUCTION, k::illegal_instruction},
    {EXCEPTION_NONCONTINUABLE_EXCEPTION, k::noncontinuable_exception},
    {EXCEPTION_STACK_OVERFLOW, k::stack_overflow},
    {EXCEPTION_INVALID_DISPOSITION, k::invalid_disposition},
};
} // namespace

// A listed code is dropped and 0 stored in its place, as the kind already tells it.
exception_info classify_exception(unsigned long code, std::uintptr_t fault_pc) {
    for (const code_kind& row : kinds)
        if (row.code == code) return {row.kind, 0, fault_pc};
    // A long has 32 bits on Windows, so 0xC000008E is kept as -1073741682; converting it back to
    // unsigned gives the code again.
    return {exception_kind::other, static_cast<long>(code), fault_pc};
}

} // namespace platform
