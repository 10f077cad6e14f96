// csv, tsv and semicolons: the shortest text that reads back as the same double between
// separators, under a header of the names (quoted as RFC 4180 quotes them where they hold
// the separator, a quote or a line end); a field with no estimate is empty.
#include "cli/output/printer.h"
#include "number/shortest_double.h"

namespace cli {

namespace {

class separated_printer final : public printer {
  public:
    explicit separated_printer(char between) : between_(between) {}

    std::string begin(const line_names& names, const line_style& style) override {
        std::string line(names.key ? 2 * names.key->size() + 3 : 0, '\0');
        if (names.key)
            line.resize(static_cast<std::size_t>(
                write_key(*names.key, false, between_, line.data()) - line.data()));
        line += "x";
        for (const std::string& name : names.fields) {
            line.push_back(between_);
            const std::size_t at = line.size();
            line.resize(at + 2 * name.size() + 2);
            line.resize(static_cast<std::size_t>(
                write_text_field(name, between_, line.data() + at) - line.data()));
        }
        return line.append(style.crlf ? "\r\n" : "\n");
    }

    std::size_t lines(const row_batch& rows, const line_style& style,
                      std::vector<char>& out) const override {
        const std::size_t line_bytes = max_line_bytes(rows.fields, style.x_time);
        // Lines without keys fit in one size ahead, as room_for then never grows it.
        if (rows.keys.empty() && out.size() < rows.lines() * line_bytes)
            out.resize(rows.lines() * line_bytes);
        std::size_t size = 0;
        for (std::size_t i = 0; i < rows.lines(); ++i) {
            const std::string* key = rows.keys.empty() ? nullptr : rows.keys[i];
            char* at = room_for(out, size, line_bytes + (key ? 2 * key->size() + 4 : 0));
            char* const start = out.data();
            if (key) at = write_key(*key, false, between_, at);
            at = write_x(rows.x[i], rows.stamp(i), style, at);
            for (std::size_t f = 0; f < rows.fields; ++f) {
                *at++ = between_;
                if (rows.has(i, f))
                    at = in_style(
                        style, at,
                        number::write_shortest_double(at, rows.value(i, f) * style.estimate_scale));
            }
            size = static_cast<std::size_t>(write_line_end(style, at) - start);
        }
        return size;
    }

  private:
    char between_;
};

} // namespace

std::unique_ptr<printer> make_separated_printer(output_format format) {
    return std::make_unique<separated_printer>(field_separator(format));
}

} // namespace cli
