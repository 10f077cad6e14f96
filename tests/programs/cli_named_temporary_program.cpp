// dydx's command line on a file system without unnamed files (vfat, CIFS, some FUSE): every
// open of one is refused as such a file system refuses it, so a result file is a hidden
// name beside the result.
//   cli_named_temporary_program [dydx arguments...]
#include "cli/command_line.h"
#include "cli/run_end.h"
#include "platform/posix/syscall_table.h"

#include <cerrno>

namespace {
int refuse_unnamed(const char*) {
    errno = EOPNOTSUPP;
    return -1;
}
} // namespace

int main(int argc, char** argv) {
    platform::sys.open_unnamed = refuse_unnamed;
    cli::end_command_line(cli::run_command_line(argc, argv));
}
