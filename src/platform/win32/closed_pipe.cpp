// The closed pipe on Windows: the refusals of a write whose reader has gone, and the status
// the system itself gives that end (STATUS_PIPE_BROKEN), since there is no signal to die by.
#include "platform/closed_pipe.h"

#include "platform/process.h"
#include "platform/win32/windows_api.h"

namespace platform {

bool is_closed_pipe(int error) {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
           error == ERROR_PIPE_NOT_CONNECTED;
}

void end_by_closed_pipe() {
    constexpr int pipe_broken = static_cast<int>(0xC000014B);
    exit_process(pipe_broken);
}

} // namespace platform
