// Takes console events as dydx does, says "ready" on standard output, then blocks on a read of
// standard input: a console event must end it while it waits.
#include "platform/files.h"
#include "platform/signals.h"
#include "textio/reports.h"

int main() {
    platform::start_console_event_thread(textio::on_console_event);
    platform::write_bytes(platform::standard_output, "ready\n", 6);
    char byte;
    platform::read_bytes(platform::standard_input, &byte, 1);
    return 3; // the read came back: standard input ended before any event
}
