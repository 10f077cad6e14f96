// Process end through the operating system.
#include "platform/process.h"

#include "platform/posix/signal_ending.h"
#include "platform/posix/syscall_table.h"

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace platform {

// Nothing is buffered above us to flush. Should a swapped entry come back, the process still
// ends here.
void exit_process(int status) {
    sys.exit(status);
    ::_exit(status);
}

void die_by_signal(int signal_number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal_number);
    ::_exit(128 + signal_number); // not reached when the signal kills, as it must
}

void end_by_console_event(console_event event) {
    die_by_signal(event_signal(event));
}

void park_forever() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace platform
