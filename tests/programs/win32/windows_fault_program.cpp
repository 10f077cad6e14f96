// Installs the tool's fault handling, as main does, then makes the processor exception named by
// its argument, or raises the exception code given in hexadecimal ("raise C0000096"), so that
// the tests see the real report, stack listing and exit status of each on Windows.
#include "platform/numeric_environment.h"
#include "platform/signals.h"
#include "textio/reports.h"
#include "tool/run_state.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <windows.h>

namespace {

// Each fault stands in a routine of its own, kept whole (no inlining, no clones) so that the
// listing's first frame names it.
#define FAULTING [[gnu::noipa]]

FAULTING double read_at(int index) {
    return tool::run.x_table.at(index);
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
    __builtin_trap();
}

FAULTING void breakpoint() {
    __asm__ volatile("int3");
}

// Sets the trap flag: the processor stops after the next instruction.
FAULTING void single_step() {
    __asm__ volatile("pushf\n\torl $0x100, (%%rsp)\n\tpopf\n\tnop" ::: "memory", "cc");
}

// A user-mode program may not stop the processor.
FAULTING void privileged() {
    __asm__ volatile("hlt");
}

FAULTING void raise(DWORD code) {
    RaiseException(code, 0, 0, nullptr);
}

int fault(std::string_view what, const char* code) {
    if (what == "index") return static_cast<int>(read_at(0));
    if (what == "segv") return touch_invalid(16);
    if (what == "overflow") return recurse(0);
    if (what == "divide") return divide(0);
    if (what == "trap") trap();
    if (what == "breakpoint") breakpoint();
    if (what == "step") single_step();
    if (what == "privileged") privileged();
    if (what == "raise" && code != nullptr) raise(std::strtoul(code, nullptr, 16));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(
        static_cast<platform::processor_exception_handler>(textio::on_processor_exception));
    fault(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : nullptr);
    return 2; // the fault did not end the run
}
