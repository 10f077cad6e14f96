// STUB: replaced by the record writer.
#include "textio/record_writer.h"

#include "platform/files.h"
#include "textio/double_field.h"
#include "textio/integer_field.h"

#include <string>

namespace textio {

void write_free_form(connection& c, std::initializer_list<item> items) {
    std::string line;
    for (const item& it : items) {
        char field[24];
        switch (it.type) {
        case item::kind::text:
            line += ' ', line += it.text;
            break;
        case item::kind::integer:
            integer_field(it.integer, field), line.append(field, 12);
            break;
        case item::kind::real:
            double_field(it.real, field), line.append(field, 24);
            break;
        }
    }
    line += "\r\n";
    platform::write_bytes(write_stream(c), line.data(), line.size());
}

} // namespace textio
