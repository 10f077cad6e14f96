// The one end of a run. Every way a run ends (a report, the normal end, an interrupt, a fault,
// the command line's outcome) claims it first, so that only one of them acts.
#pragma once

namespace textio {

// Makes the calling thread the one that ends the run. A second thread that tries (a console
// event while a failure is reported, or the other way round) waits here for the process to
// go; the owner may claim again (a report during its own end) and goes on.
void claim_run_end();

} // namespace textio
