// Ends the run the way its arguments say: "stop" with stop_run, "severe N [ERRNO]" with severe
// report N on the console input, its last platform error set to ERRNO.
#include "textio/connection_table.h"
#include "textio/reports.h"

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    std::string_view what = argc > 1 ? argv[1] : "";
    if (what == "stop") textio::stop_run();
    if (what == "severe" && argc > 2) {
        auto number = static_cast<std::uint16_t>(std::atoi(argv[2]));
        int os_error = argc > 3 ? std::atoi(argv[3]) : 0;
        textio::fail_io(number, textio::connection_for(textio::console_input), os_error);
    }
    return 2; // not an ending
}
