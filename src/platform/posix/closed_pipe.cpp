// The closed pipe on POSIX: EPIPE, and death by SIGPIPE (which the start-up ignores, so that
// the write returns and the run can end in order).
#include "platform/closed_pipe.h"

#include "platform/posix/signal_ending.h"
#include "platform/process.h"

#include <cerrno>
#include <csignal>

namespace platform {

bool is_closed_pipe(int error) {
    return error == EPIPE;
}

void end_by_closed_pipe() {
    die_by_signal(SIGPIPE);
}

} // namespace platform
