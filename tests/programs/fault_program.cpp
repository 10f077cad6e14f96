// Installs the tool's fault handling, as main does, then makes the processor exception named by
// its argument (or reads a point table at index 0), so that the tests see the real report,
// stack listing and exit status of each.
#include "platform/numeric_environment.h"
#include "platform/signals.h"
#include "textio/reports.h"
#include "tool/run_state.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <sys/mman.h>

namespace {

// Each fault stands in a routine of its own, kept whole (no inlining, no clones) so that the
// listing's first frame names it. The sanitizers must not catch the fault before the processor.
#define FAULTING [[gnu::noipa, gnu::no_sanitize_address, gnu::no_sanitize_undefined]]

FAULTING double read_at(int index) {
    static tool::point_table table;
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
    __builtin_trap();
}

FAULTING void breakpoint() {
    __asm__ volatile("int3");
}

// Sets the trap flag: the processor stops after the next instruction.
FAULTING void single_step() {
    __asm__ volatile("pushf\n\torl $0x100, (%%rsp)\n\tpopf\n\tnop" ::: "memory", "cc");
}

// A page mapped from an empty file has nothing behind it: touching it is a bus error.
FAULTING int bus_error() {
    std::FILE* empty = std::tmpfile();
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(empty), 0);
    return page == MAP_FAILED ? -1 : *static_cast<volatile int*>(page);
}

// Kept out of a tail call, so that its frame stays on the stack below the C library's.
FAULTING int bad_call() {
    return std::raise(SIGSYS) + 1;
}

// With "allocator": an allocation that faults as if inside the allocator, leaving its lock
// held, so that every allocation after it waits for ever.
std::atomic<bool> allocator_faults{false};
std::atomic<bool> allocator_held{false};

int fault(std::string_view what) {
    if (what == "index") return static_cast<int>(read_at(0));
    if (what == "segv") return touch_invalid(16);
    if (what == "overflow") return recurse(0);
    if (what == "divide") return divide(0);
    if (what == "trap") trap();
    if (what == "breakpoint") breakpoint();
    if (what == "step") single_step();
    if (what == "bus") return bus_error();
    if (what == "sys") return bad_call();
    if (what == "allocator") {
        allocator_faults.store(true);
        static void* volatile kept;
        kept = ::operator new(sizeof(int)); // faults
        return kept != nullptr;
    }
    return -1;
}

} // namespace

void* operator new(std::size_t size) {
    while (allocator_held.load()) {
    }
    if (allocator_faults.load()) {
        allocator_held.store(true);
        touch_invalid(16);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(
        static_cast<platform::processor_exception_handler>(textio::on_processor_exception));
    fault(argc > 1 ? argv[1] : "");
    return 2; // the fault did not end the run
}
