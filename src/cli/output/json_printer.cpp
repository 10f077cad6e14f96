// JSON Lines: one object a line, its keys the names of the csv header in their order (the
// key column's first with -g, then x); numbers in the shortest text that reads back as the
// same double, time stamps as strings as csv writes them, and a field csv leaves empty, or
// NaN or an infinity (no JSON number), null. No header line.
#include "cli/output/printer.h"
#include "number/shortest_double.h"

#include <algorithm>
#include <cmath>

namespace cli {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// The most bytes a text of `size` bytes takes as a JSON string: \u00XX for each, quotes.
constexpr std::size_t json_string_bytes(std::size_t size) {
    return 6 * size + 2;
}

// `text` as a JSON string: quotes and backslashes escaped, control characters as \u00XX;
// other bytes (UTF-8) as they are.
char* write_json_string(std::string_view text, char* out) {
    *out++ = '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = c;
        } else if (byte < 0x20) {
            *out++ = '\\';
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = hex_digits[byte >> 4];
            *out++ = hex_digits[byte & 15];
        } else {
            *out++ = c;
        }
    }
    *out++ = '"';
    return out;
}

// A number, or null where JSON has none.
char* write_json_number(double value, char* out) {
    if (!std::isfinite(value)) {
        for (char c : {'n', 'u', 'l', 'l'})
            *out++ = c;
        return out;
    }
    return number::write_shortest_double(out, value);
}

// `name` as a member's key, with what comes before it (`lead`: '{' or ',') and the colon.
std::string member(char lead, std::string_view name) {
    std::string text(json_string_bytes(name.size()) + 2, '\0');
    text[0] = lead;
    char* end = write_json_string(name, text.data() + 1);
    *end++ = ':';
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

class json_printer final : public printer {
  public:
    std::string begin(const line_names& names, const line_style&) override {
        keyed_ = names.key.has_value();
        if (keyed_) key_ = member('{', *names.key);
        x_ = member(keyed_ ? ',' : '{', "x");
        fields_.clear();
        names_bytes_ = key_.size() + x_.size();
        for (const std::string& name : names.fields) {
            fields_.push_back(member(',', name));
            names_bytes_ += fields_.back().size();
        }
        return {};
    }

    std::size_t lines(const row_batch& rows, const line_style& style,
                      std::vector<char>& out) const override {
        const std::size_t x_bytes = style.x_time ? json_string_bytes(max_time_x_length) : 24;
        const std::size_t line_bytes = names_bytes_ + x_bytes + 24 * rows.fields + 3;
        std::size_t size = 0;
        for (std::size_t i = 0; i < rows.lines(); ++i) {
            const std::string* key = rows.keys.empty() ? nullptr : rows.keys[i];
            char* at = room_for(out, size, line_bytes + (key ? json_string_bytes(key->size()) : 0));
            char* const start = out.data();
            if (keyed_) at = write_json_string(key ? *key : std::string_view{}, put(key_, at));
            at = put(x_, at);
            at = style.x_time ? write_time_string(rows.x[i], rows.stamp(i), style, at)
                              : write_json_number(rows.x[i], at);
            for (std::size_t f = 0; f < rows.fields && f < fields_.size(); ++f) {
                at = put(fields_[f], at);
                at = write_json_number(
                    rows.has(i, f) ? rows.value(i, f) * style.estimate_scale : std::nan(""), at);
            }
            *at++ = '}';
            size = static_cast<std::size_t>(write_line_end(style, at) - start);
        }
        return size;
    }

  private:
    static char* put(const std::string& text, char* out) {
        return std::copy(text.begin(), text.end(), out);
    }

    static char* write_time_string(double x, const std::int64_t* exact, const line_style& style,
                                   char* out) {
        char stamp[max_time_x_length + 24];
        const auto length = static_cast<std::size_t>(write_time_x(x, exact, style, stamp) - stamp);
        return write_json_string({stamp, length}, out);
    }

    bool keyed_ = false;
    std::string key_, x_;             // '{"site":' and ',"x":', or '{"x":'
    std::vector<std::string> fields_; // ',"dydx":' ...
    std::size_t names_bytes_ = 0;     // of all of them
};

} // namespace

std::unique_ptr<printer> make_json_printer(output_format) {
    return std::make_unique<json_printer>();
}

} // namespace cli
