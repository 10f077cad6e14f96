// dydx's command line with reads of a chosen size, so that chunk edges fall anywhere:
//   cli_chunk_program READ_BYTES [dydx arguments...]
#include "cli/command_line.h"
#include "cli/run_end.h"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 125;
    std::size_t read_bytes = std::strtoull(argv[1], nullptr, 10);
    argv[1] = argv[0]; // the program's name before the arguments of dydx
    cli::end_command_line(cli::run_command_line(argc - 1, argv + 1, read_bytes));
}
