// The failure catalogue: each report number with its class and text.
#pragma once

#include "textio/status_code.h"

#include <span>
#include <string_view>

namespace textio {

struct catalogue_entry {
    std::uint16_t number;
    failure_class cls;
    // May hold "%d" (the connection number), "%s" (its name, or an event's name) and, for
    // report 172, "%lx" and "%ld" (the exception code in hexadecimal and decimal).
    std::string_view text;
};

std::span<const catalogue_entry> failure_catalogue();

// The entry of a report number, or nullptr when the catalogue has none.
const catalogue_entry* find_failure(std::uint16_t number);

} // namespace textio
