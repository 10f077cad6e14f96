// The start of the process, shared by dydx and the test programs that run it whole.
#include "tool/tool_start.h"

#include "platform/numeric_environment.h"
#include "platform/signals.h"
#include "textio/reports.h"
#include "tool/run_driver.h"

namespace tool {

void start_tool() {
    platform::set_numeric_environment();
    platform::install_processor_exception_handlers(
        static_cast<platform::processor_exception_handler>(textio::on_processor_exception));
    platform::ignore_broken_pipe();
    platform::start_console_event_thread(textio::on_console_event);
    run_tool();
}

} // namespace tool
