// The start of the dialogue, shared by dydx and the test programs that run it whole.
#include "dialogue/dialogue_start.h"

#include "dialogue/run_driver.h"
#include "platform/signals.h"
#include "textio/process_start.h"
#include "textio/reports.h"

namespace dialogue {

void start_dialogue() {
    textio::start_process();
    platform::start_console_event_thread(textio::on_console_event);
    run_dialogue();
}

} // namespace dialogue
