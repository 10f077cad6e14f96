// The five steps both front ends take first, in the one order they need.
#include "textio/process_start.h"

#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "platform/signals.h"
#include "textio/reports.h"

namespace textio {

unsigned start_process() {
    // An interrupt from here on waits for the event thread, and gets its report.
    platform::block_console_signals();
    const unsigned closed = platform::open_closed_standard_streams();
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(on_processor_fault);
    platform::ignore_write_signals();
    return closed;
}

} // namespace textio
