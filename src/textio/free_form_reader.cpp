// STUB: replaced by the free-form value reader.
#include "textio/free_form_reader.h"

#include "textio/input_records.h"
#include "textio/reports.h"

#include <cstdlib>
#include <string>

namespace textio {

int read_free_form(connection& c, std::span<const target> targets, bool end_branch) {
    std::string pending;
    std::size_t at = 0;
    for (const target& t : targets) {
        while (at >= pending.size()) {
            record_outcome got = next_record(c);
            if (got.result != record_outcome::kind::done) {
                if (end_branch) return read_end_of_file;
                fail_io(failure::end_of_file, c);
            }
            pending = std::string(current_record(c)) + " ";
            at = pending.find_first_not_of(" \t,");
            if (at == std::string::npos) at = pending.size();
        }
        char* end = nullptr;
        double v = std::strtod(pending.c_str() + at, &end);
        if (t.type == target::kind::integer)
            *static_cast<std::int32_t*>(t.ref) = (std::int32_t)v;
        else
            *static_cast<double*>(t.ref) = v;
        at = static_cast<std::size_t>(end - pending.c_str());
        at = pending.find_first_not_of(" \t,", at);
        if (at == std::string::npos) at = pending.size();
    }
    return read_complete;
}

} // namespace textio
