// The start of the process that both front ends make before anything else.
#pragma once

namespace textio {

// Holds the console events back for the event thread to come, puts the null device on a
// closed standard stream, sets the numeric environment, installs the processor-fault report
// and makes a write to a closed pipe a refused write. Call first, on the first thread.
// Returns the standard streams that were closed (platform::open_closed_standard_streams).
unsigned start_process();

} // namespace textio
