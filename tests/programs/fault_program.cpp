// Installs the tool's fault handling, as main does, then makes the processor exception named by
// its argument (or reads a point table at index 0), so that the tests see the real report,
// stack listing and exit status of each.
#include "fault_routines.h"

#include <csignal>
#include <cstdio>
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

int fault(std::string_view what) {
    if (make_fault(what)) return 0;
    if (what == "bus") return bus_error();
    if (what == "sys") return bad_call();
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    take_faults_as_dydx();
    fault(argc > 1 ? argv[1] : "");
    return 2; // the fault did not end the run
}
