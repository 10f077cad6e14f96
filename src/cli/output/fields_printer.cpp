// The fields format: 24-column number fields as the dialogue's slope file writes them, no
// header; a field with no estimate is NaN there, as a NaN estimate is written; a key first,
// followed by one blank.
#include "cli/output/number_field.h"
#include "cli/output/printer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cli {

namespace {

// In the fields, a time stamp takes a field of 24 columns, right-aligned, or more when it is
// longer: a blank still ends it.
char* write_time_field(double x, const std::int64_t* exact, const line_style& style, char* out) {
    char stamp[max_time_x_length + 24];
    const auto length = static_cast<std::size_t>(write_time_x(x, exact, style, stamp) - stamp);
    const std::size_t width = std::max<std::size_t>(24, length + 1);
    std::memset(out, ' ', width - length);
    std::memcpy(out + width - length, stamp, length);
    return out + width;
}

class fields_printer final : public printer {
  public:
    std::string begin(const line_names&, const line_style&) override { return {}; }

    std::size_t lines(const row_batch& rows, const line_style& style,
                      std::vector<char>& out) const override {
        const std::size_t line_bytes = max_line_bytes(rows.fields, style.x_time);
        std::size_t size = 0;
        for (std::size_t i = 0; i < rows.lines(); ++i) {
            const std::string* key = rows.keys.empty() ? nullptr : rows.keys[i];
            char* at = room_for(out, size, line_bytes + (key ? 2 * key->size() + 4 : 0));
            char* const start = out.data();
            if (key) at = write_key(*key, true, ' ', at);
            if (style.x_time) {
                at = write_time_field(rows.x[i], rows.stamp(i), style, at);
            } else {
                write_number_field(rows.x[i], at);
                at = in_style(style, at, at + 24);
            }
            for (std::size_t f = 0; f < rows.fields; ++f) {
                write_number_field(
                    rows.has(i, f) ? rows.value(i, f) * style.estimate_scale : std::nan(""), at);
                at = in_style(style, at, at + 24);
            }
            size = static_cast<std::size_t>(write_line_end(style, at) - start);
        }
        return size;
    }
};

} // namespace

std::unique_ptr<printer> make_fields_printer(output_format) {
    return std::make_unique<fields_printer>();
}

} // namespace cli
