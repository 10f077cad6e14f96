// STUB: replaced by the integer field.
#include "textio/integer_field.h"

#include <cstdio>
#include <cstring>

namespace textio {

void integer_field(std::int32_t value, char* out) {
    char text[32];
    std::snprintf(text, sizeof text, "%12d", static_cast<int>(value));
    std::memcpy(out, text, integer_field_width);
}

} // namespace textio
