// Installs the tool's fault handling, as main does, then makes the processor exception named by
// its argument, or raises the exception code given in hexadecimal ("raise C0000096"), so that
// the tests see the real report, stack listing and exit status of each on Windows.
#include "../fault_routines.h"

#include <cstdlib>
#include <string_view>
#include <windows.h>

namespace {

// A user-mode program may not stop the processor.
FAULTING void privileged() {
    __asm__ volatile("hlt");
}

FAULTING void raise(DWORD code) {
    RaiseException(code, 0, 0, nullptr);
}

int fault(std::string_view what, const char* code) {
    if (make_fault(what)) return 0;
    if (what == "privileged") privileged();
    if (what == "raise" && code != nullptr) raise(std::strtoul(code, nullptr, 16));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    take_faults_as_dydx();
    fault(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : nullptr);
    return 2; // the fault did not end the run
}
