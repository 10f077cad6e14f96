// STUB: replaced by the console-event thread and the fault handlers.
#include "platform/signals.h"

#include <csignal>

namespace platform {

void start_console_event_thread(console_event_handler) {}

int event_signal(int event) {
    static constexpr int signals[] = {SIGINT, SIGQUIT, SIGHUP};
    return signals[event];
}

void install_processor_exception_handlers(processor_exception_handler) {}

} // namespace platform
