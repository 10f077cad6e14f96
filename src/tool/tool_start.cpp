// The start of the process, shared by dydx and the test programs that run it whole.
#include "tool/tool_start.h"

#include "platform/files.h"
#include "platform/numeric_environment.h"
#include "platform/signals.h"
#include "textio/reports.h"
#include "tool/run_driver.h"

namespace tool {

void start_tool() {
    // An interrupt from here on waits for the event thread, and gets its report.
    platform::block_console_signals();
    platform::open_closed_standard_streams();
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(textio::on_processor_fault);
    platform::ignore_write_signals();
    platform::start_console_event_thread(textio::on_console_event);
    run_tool();
}

} // namespace tool
