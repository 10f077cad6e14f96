// STUB: replaced by the exact double field.
#include "textio/double_field.h"

#include <cstdio>
#include <cstring>

namespace textio {

void double_field(double value, char* out) {
    char text[64];
    std::snprintf(text, sizeof text, "%24.15E", value);
    std::memcpy(out, text, double_field_width);
}

} // namespace textio
