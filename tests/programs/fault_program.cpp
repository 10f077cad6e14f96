// Installs the tool's fault handling, as main does, then makes the processor exception named by
// its argument (or reads a point table at index 0), so that the tests see the real report,
// stack listing and exit status of each.
#include "fault_routines.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <sys/mman.h>

namespace {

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
    if (make_fault(what)) return 0;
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
    take_faults_as_dydx();
    fault(argc > 1 ? argv[1] : "");
    return 2; // the fault did not end the run
}
