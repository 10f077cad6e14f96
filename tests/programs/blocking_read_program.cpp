// Takes console events as dydx does, says "ready" on standard output, then blocks on a read of
// standard input: a console event must end it while it waits. With the argument "early" it
// sends itself SIGINT after the console signals are blocked and before their thread starts:
// the event must wait for the thread and get its report.
#include "platform/files.h"
#include "platform/signals.h"
#include "textio/reports.h"

#include <csignal>
#include <string_view>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "early") {
        platform::block_console_signals();
        ::kill(::getpid(), SIGINT); // to the process, as a terminal sends it
    }
    platform::start_console_event_thread(textio::on_console_event);
    platform::write_bytes(platform::standard_output, "ready\n", 6);
    char byte;
    platform::read_bytes(platform::standard_input, &byte, 1);
    return 3; // the read came back: standard input ended before any event
}
