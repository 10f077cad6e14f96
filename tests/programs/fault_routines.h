// The faults that the fault programs of every platform make, each in a routine of its own, kept
// whole (no inlining, no clones) so that the listing's first frame names it. The sanitizers
// must not catch a fault before the processor does.
#pragma once

#include "dialogue/run_state.h"
#include "platform/numeric_environment.h"
#include "platform/signals.h"
#include "textio/reports.h"

#include <cstdint>
#include <string_view>

#define FAULTING [[gnu::noipa, gnu::no_sanitize_address, gnu::no_sanitize_undefined]]

// Unnamed, so that the listing shows each routine by its plain name (each program is one
// source file).
namespace {

FAULTING double read_at(int index) {
    static dialogue::point_table table;
    return table.at(index);
}

// An address in the first page, which is never mapped.
FAULTING int touch_invalid(std::uintptr_t address) {
    return *reinterpret_cast<volatile int*>(address);
}

FAULTING int recurse(int depth) {
    volatile char frame[256];
    frame[depth % 256] = 1;
    return depth < 0 ? 0 : recurse(depth + 1) + frame[0];
}

FAULTING int divide(int divisor) {
    volatile int dividend = 7;
    return dividend / divisor;
}

FAULTING void trap() {
#if defined(__aarch64__)
    // g++ makes __builtin_trap a breakpoint on Arm (brk): the undefined instruction is udf.
    __asm__ volatile("udf #0");
#else
    __builtin_trap();
#endif
}

FAULTING void breakpoint() {
#if defined(__x86_64__)
    __asm__ volatile("int3");
#elif defined(__aarch64__)
    __asm__ volatile("brk #0");
#endif
}

// Sets the trap flag: the processor stops after the next instruction. An x86 flag: elsewhere
// nothing happens and the program says so by its status.
FAULTING void single_step() {
#if defined(__x86_64__)
    __asm__ volatile("pushf\n\torl $0x100, (%%rsp)\n\tpopf\n\tnop" ::: "memory", "cc");
#endif
}

// The tool's fault handling, installed as dydx installs it.
void take_faults_as_dydx() {
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(textio::on_processor_fault);
}

// Makes the fault named `what`; false when it names none of these.
bool make_fault(std::string_view what) {
    if (what == "index")
        read_at(0);
    else if (what == "segv")
        touch_invalid(16);
    else if (what == "overflow")
        recurse(0);
    else if (what == "divide")
        divide(0);
    else if (what == "trap")
        trap();
    else if (what == "breakpoint")
        breakpoint();
    else if (what == "step")
        single_step();
    else
        return false;
    return true;
}

} // namespace
