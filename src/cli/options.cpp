// Options through getopt_long: short options may be grouped (-qw4), long ones take
// --name=value or --name value, and -- ends the options.
#include "cli/options.h"

#include "cli/column_list.h"
#include "number/duration_text.h"
#include "number/strict_double.h"
#include "number/time_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <getopt.h>
#include <limits>
#include <string_view>

namespace cli {

namespace {

enum long_only : int {
    format_option = 1000,
    crlf_option,
    edges_option,
    threads_option,
    force_option,
    order_option,
    derivative_option,
    span_option,
    stderr_option,
    missing_option,
    delimiter_option,
    decimal_comma_option,
    per_option,
    max_gap_option,
    kernel_option,
    errors_option,
    robust_option,
    x_unit_option,
    time_format_option,
};

constexpr option long_options[] = {
    {"window", required_argument, nullptr, 'w'},
    {"output", required_argument, nullptr, 'o'},
    {"force", no_argument, nullptr, force_option},
    {"format", required_argument, nullptr, format_option},
    {"crlf", no_argument, nullptr, crlf_option},
    {"edges", required_argument, nullptr, edges_option},
    {"order", required_argument, nullptr, order_option},
    {"derivative", required_argument, nullptr, derivative_option},
    {"span", required_argument, nullptr, span_option},
    {"stderr", no_argument, nullptr, stderr_option},
    {"per", required_argument, nullptr, per_option},
    {"threads", required_argument, nullptr, threads_option},
    {"missing", required_argument, nullptr, missing_option},
    {"delimiter", required_argument, nullptr, delimiter_option},
    {"decimal-comma", no_argument, nullptr, decimal_comma_option},
    {"max-gap", required_argument, nullptr, max_gap_option},
    {"kernel", required_argument, nullptr, kernel_option},
    {"errors", required_argument, nullptr, errors_option},
    {"robust", no_argument, nullptr, robust_option},
    {"x-unit", required_argument, nullptr, x_unit_option},
    {"time-format", required_argument, nullptr, time_format_option},
    {"group", required_argument, nullptr, 'g'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

constexpr struct {
    std::string_view name;
    output_format format;
} format_names[] = {
    {"fields", output_format::fields}, {"csv", output_format::csv},
    {"tsv", output_format::tsv},       {"semicolons", output_format::semicolons},
    {"json", output_format::json},
};

constexpr struct {
    std::string_view name;
    missing_rule rule;
} missing_names[] = {
    {"skip", missing_rule::skip},
    {"error", missing_rule::error},
};

// The separator --delimiter names: one character, or `tab` or `\t` for the tab. Quotes,
// line ends, digits, signs and points would cut numbers and quoted fields apart.
std::string delimiter_problem(std::string_view text, char& delimiter) {
    // Both spellings become the single tab character before the length test, which would refuse
    // them as three and two bytes.
    if (text == "tab" || text == "\\t") text = "\t";
    // The size counts bytes, so a character that UTF-8 writes in two or more bytes is refused as
    // well.
    if (text.size() != 1) return "is not one character";
    constexpr std::string_view refused = "\"\r\n#0123456789+-.";
    if (refused.find(text[0]) != std::string_view::npos || (text[0] >= 'a' && text[0] <= 'z') ||
        (text[0] >= 'A' && text[0] <= 'Z'))
        return "cannot separate fields";
    delimiter = text[0];
    return {};
}

// True only if the number takes up the whole text and fits 64 bits: "12a" stops at the a, and
// from_chars accepts neither a leading space nor a plus sign. On failure `value` may or may not
// have been set, so callers read it only after true.
bool whole_number(std::string_view text, std::int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// What is wrong with the text of -w, or "" for a window size.
std::string window_problem(std::string_view text, std::int64_t& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars moves `end` past all the digits even when the number does not fit, so this stays
    // true for an overflow. That is what lets twenty nines be "too large" while "12x" is "not a
    // whole number".
    bool digits = !text.empty() && end == text.data() + text.size();
    if (digits && ec == std::errc::result_out_of_range)
        return text.starts_with('-') ? "makes no window: 2 or more" : "is too large";
    if (!digits || ec != std::errc{}) return "is not a whole number";
    if (value < 2) return "makes no window: 2 or more";
    return {};
}

// A whole number from 1 up is a column's position, and any other text is taken as a header name,
// marked by number 0. So "3" gives {3, ""} and "temp" gives {0, "temp"}; digits too long for 64
// bits also end up as a name.
column_choice column_of(std::string_view text) {
    std::int64_t number = 0;
    if (whole_number(text, number) && number >= 1) return {static_cast<std::size_t>(number), {}};
    return {0, std::string(text)};
}

// The order or the derivative: any whole number, held within an int (the fit's validation
// says which are allowed).
std::string fit_integer(std::string_view name, std::string_view text, int& value) {
    std::int64_t number = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || end != text.data() + text.size())
        return std::string(name) + ": '" + std::string(text) + "' is not a whole number";
    // On overflow from_chars leaves `number` at 0, which could pass for a real choice, so the sign
    // picks the extreme instead.
    if (ec == std::errc::result_out_of_range)
        number = text.starts_with('-') ? std::numeric_limits<std::int64_t>::min()
                                       : std::numeric_limits<std::int64_t>::max();
    // Clamping comes before the cast, which could otherwise wrap a large number into a small,
    // acceptable one. With a 32-bit int, 5000000000 becomes 2147483647.
    value = static_cast<int>(std::clamp<std::int64_t>(number, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    return {};
}

// "a, b or c" of the names of a fit table.
template <typename table>
std::string names_of(const table& rows) {
    std::string names;
    for (std::size_t i = 0; i < rows.size(); ++i)
        names += (i == 0 ? "" : i + 1 == rows.size() ? " or " : ", ") + std::string(rows[i].name);
    return names;
}

// A length along x, as --span and --max-gap take it: a number in x's units, or a duration
// such as 90s, 5min, 2h or 1d in seconds, the unit time stamps are read in; beyond the double
// range is infinite. The problem's text, or "".
std::string x_length(std::string_view name, std::string_view text, double& value) {
    switch (number::strict_double(text, value)) {
    case number::strict_outcome::ok:
        return {};
    case number::strict_outcome::out_of_range:
        value = std::numeric_limits<double>::infinity();
        return {};
    case number::strict_outcome::not_a_number:
        break;
    }
    switch (number::read_duration(text, value)) {
    case number::duration_outcome::ok:
        return {};
    case number::duration_outcome::not_finite:
        value = std::numeric_limits<double>::infinity();
        return {};
    case number::duration_outcome::unknown_unit:
        return std::string(name) + ": '" + std::string(text) +
               "': " + std::string(number::text_of(number::duration_outcome::unknown_unit));
    case number::duration_outcome::not_a_duration:
        break;
    }
    return std::string(name) + ": '" + std::string(text) + "' is not a number or a duration";
}

// -g: one column, as -y names one (a name with a comma in double quotes).
std::string group_column(std::string_view value, options& chosen) {
    std::vector<column_choice> named;
    if (std::string problem = column_list(value, named); !problem.empty()) return "-g: " + problem;
    if (named.size() != 1) return "-g: '" + std::string(value) + "' is not one column";
    chosen.group = named.front();
    return {};
}

// -g naming x or a y column as the options name them (by name or number alike; a name and
// a number of the same column are found once the header is read).
std::string group_clash(const options& chosen) {
    if (!chosen.group) return {};
    auto same = [&](const column_choice& other) {
        return other.number == chosen.group->number && other.name == chosen.group->name;
    };
    if (same(chosen.x)) return "-g: the key column cannot be the x column";
    for (const column_choice& y : chosen.y)
        if (same(y)) return "-g: the key column cannot be a y column";
    return {};
}

// One option with its value into `chosen`; the problem's text when the value is refused.
std::string take(int code, std::string_view value, options& chosen) {
    std::int64_t number = 0;
    switch (code) {
    case 'w': {
        chosen.auto_window.reset();
        chosen.auto_local = value == "auto-local";
        if (value == "auto" || chosen.auto_local) {
            // Checked as a window every order fits in; the window is chosen from the data.
            chosen.auto_window = fit::window_measure::points;
            chosen.fit.half_width = fit::max_order / 2 + 1;
            return {};
        }
        std::string problem = window_problem(value, number);
        if (!problem.empty()) return "--window: '" + std::string(value) + "' " + problem;
        chosen.fit.half_width = number / 2;
        return {};
    }
    case 'o':
        if (value.empty()) return "--output: the name is empty";
        chosen.output = value;
        return {};
    case force_option:
        chosen.force = true;
        return {};
    case 'x':
        if (value.empty() || (whole_number(value, number) && number < 1))
            return "-x: '" + std::string(value) + "' is no column";
        chosen.x = column_of(value);
        return {};
    case 'y':
        chosen.y_text = value;
        if (std::string problem = column_list(value, chosen.y); !problem.empty())
            return "-y: " + problem;
        return {};
    case format_option:
        for (const auto& row : format_names)
            if (row.name == value) {
                chosen.style.format = row.format;
                return {};
            }
        return "--format: '" + std::string(value) + "' is not fields, csv, tsv, semicolons or json";
    case crlf_option:
        chosen.style.crlf = true;
        return {};
    case edges_option:
        if (std::optional<fit::edge_rule> rule = fit::edge_rule_named(value)) {
            chosen.fit.edges = *rule;
            return {};
        }
        return "--edges: '" + std::string(value) + "' is not " + names_of(fit::edge_rule_names);
    case kernel_option:
        if (std::optional<fit::kernel_kind> kernel = fit::kernel_named(value)) {
            chosen.fit.kernel = *kernel;
            return {};
        }
        return "--kernel: '" + std::string(value) + "' is not " + names_of(fit::kernel_names);
    case errors_option:
        // A kind of standard error asks for them.
        if (std::optional<fit::error_kind> kind = fit::error_kind_named(value)) {
            chosen.fit.error_type = *kind;
            chosen.fit.errors = true;
            return {};
        }
        return "--errors: '" + std::string(value) + "' is not " + names_of(fit::error_kind_names);
    case robust_option:
        chosen.fit.robust = true;
        return {};
    case order_option:
        return fit_integer("--order", value, chosen.fit.order);
    case derivative_option:
        return fit_integer("--derivative", value, chosen.fit.derivative);
    case span_option: {
        chosen.auto_window.reset();
        chosen.auto_local = false;
        if (value == "auto-local")
            return "--span: 'auto-local' is not taken: a window per centre counts points "
                   "(-w auto-local)";
        if (value == "auto") {
            chosen.auto_window = fit::window_measure::span;
            chosen.fit.span = 1;
            chosen.span_text = "1";
            return {};
        }
        double span = 0;
        // Beyond the double range is infinite, which the fit's validation refuses.
        std::string problem = x_length("--span", value, span);
        if (problem.empty()) chosen.fit.span = span;
        chosen.span_text = value;
        return problem;
    }
    case per_option: {
        double seconds = 0;
        if (!number::read_per_unit(value, seconds))
            return "--per: '" + std::string(value) + "' is not s, min, h or d";
        chosen.per = seconds;
        return {};
    }
    case time_format_option: {
        number::time_format format;
        std::string problem = number::read_time_format(value, format);
        if (problem.empty() && number::max_formatted_length(format) > max_time_x_length)
            problem = "is longer than " + std::to_string(max_time_x_length) + " characters";
        if (!problem.empty()) return "--time-format: '" + std::string(value) + "' " + problem;
        chosen.reading.time_format = std::make_shared<const number::time_format>(format);
        return {};
    }
    case x_unit_option: {
        double seconds = 0;
        if (!number::read_per_unit(value, seconds))
            return "--x-unit: '" + std::string(value) + "' is not s, min, h or d";
        chosen.x_unit = seconds;
        return {};
    }
    case max_gap_option: {
        double gap = 0;
        std::string problem = x_length("--max-gap", value, gap);
        if (problem.empty() && !(gap > 0))
            problem = "--max-gap: '" + std::string(value) + "' is not above 0";
        if (problem.empty()) chosen.max_gap = gap;
        chosen.max_gap_text = value;
        return problem;
    }
    case 'g':
        return group_column(value, chosen);
    case stderr_option:
        chosen.fit.errors = true;
        return {};
    case threads_option:
        if (!whole_number(value, number) || number < 1 || number > 4096)
            return "--threads: '" + std::string(value) + "' is not from 1 to 4096";
        chosen.threads = static_cast<unsigned>(number);
        return {};
    case missing_option:
        for (const auto& row : missing_names)
            if (row.name == value) {
                chosen.reading.missing = row.rule;
                return {};
            }
        return "--missing: '" + std::string(value) + "' is not skip or error";
    case delimiter_option: {
        char delimiter = 0;
        std::string problem = delimiter_problem(value, delimiter);
        if (!problem.empty()) return "--delimiter: '" + std::string(value) + "' " + problem;
        chosen.reading.delimiter = delimiter;
        return {};
    }
    case decimal_comma_option:
        chosen.reading.decimal_comma = true;
        chosen.style.decimal_comma = true;
        return {};
    case 'q':
        chosen.quiet = true;
        return {};
    }
    return "unknown option";
}

constexpr char short_options[] = ":w:o:x:y:g:qhV";

// The long option that `name` (without its dashes) names or begins.
const option* long_option_named(std::string_view name) {
    // Every name starts with the empty text, so without this test the first row would match.
    if (name.empty()) return nullptr;
    for (const option* o = long_options; o->name != nullptr; ++o)
        if (std::string_view(o->name).starts_with(name)) return o;
    return nullptr;
}

// The long options that `name` begins, when it is none of them and begins more than one
// (--m: --missing and --max-gap); empty otherwise.
std::string ambiguous(std::string_view name) {
    std::string names;
    int count = 0;
    for (const option* o = long_options; o->name != nullptr; ++o) {
        if (o->name == name) return {};
        if (!name.empty() && std::string_view(o->name).starts_with(name)) {
            names += (count++ == 0 ? "--" : ", --") + std::string(o->name);
        }
    }
    return count > 1 ? names : std::string();
}

bool takes_value(int short_option) {
    std::string_view list = short_options;
    // The search starts at 1 to pass over the leading colon, which is no option. For 'w' the next
    // character is ':' and the answer is true; for 'q' it is 'h' and the answer is false.
    std::size_t at = list.find(static_cast<char>(short_option), 1);
    return short_option > 0 && at != std::string_view::npos && at + 1 < list.size() &&
           list[at + 1] == ':';
}

// The text of the option getopt_long refused, worded from the option itself: the code it
// returns for one (a value given to --crlf is ':' in one C library, '?' in another) is not.
std::string refused(char** argv) {
    std::string_view text = argv[optind - 1];
    if (text.starts_with("--")) {
        std::string typed(text.substr(0, text.find('=')));
        if (std::string names = ambiguous(std::string_view(typed).substr(2)); !names.empty())
            return "'" + typed + "' is ambiguous: " + names;
        const option* named = long_option_named(std::string_view(typed).substr(2));
        if (named == nullptr && optopt == 0) return "unknown option '" + typed + "'";
        if (named != nullptr && named->val == optopt)
            return typed +
                   (named->has_arg == no_argument ? ": takes no value" : ": a value is needed");
    }
    std::string name = std::string("-") + static_cast<char>(optopt);
    if (takes_value(optopt)) return name + ": a value is needed";
    return "unknown option '" + name + "'";
}

// getopt_long keeps its place between calls (inside the argument it reads, beside optind),
// and POSIX gives no restart but optind = 1, which holds once that place is nowhere: each
// scan is run to its end, then over a fixed list of one option, so that the place left is in
// memory that stays (the tests parse many lists, each freed after).
void end_option_scan(int argc, char** argv) {
    while (getopt_long(argc, argv, short_options, long_options, nullptr) != -1) {
    }
    static char name[] = "dydx", quiet[] = "-q";
    static char* fixed[] = {name, quiet, nullptr};
    optind = 1;
    while (getopt_long(2, fixed, short_options, long_options, nullptr) != -1) {
    }
    optind = 1;
}

} // namespace

static parsed_options scan_options(int argc, char** argv);

parsed_options parse_options(int argc, char** argv) {
    opterr = 0; // the problems are ours to word
    optind = 1;
    parsed_options parsed = scan_options(argc, argv);
    end_option_scan(argc, argv);
    return parsed;
}

parsed_options scan_options(int argc, char** argv) {
    parsed_options parsed;
    int code = 0;
    while ((code = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        if (code == 'h' || code == 'V') {
            parsed.what = code == 'h' ? request::help : request::version;
            return parsed;
        }
        std::string problem = code == '?' || code == ':'
                                  ? refused(argv)
                                  : take(code, optarg ? optarg : "", parsed.chosen);
        if (!problem.empty()) {
            parsed.what = request::usage_error;
            parsed.problem = std::move(problem);
            return parsed;
        }
    }
    if (argc - optind > 1) {
        parsed.what = request::usage_error;
        parsed.problem = "one input at most, '" + std::string(argv[optind + 1]) + "' is one more";
        return parsed;
    }
    if (parsed.chosen.reading.decimal_comma && parsed.chosen.reading.delimiter == ',') {
        parsed.what = request::usage_error;
        parsed.problem = "--decimal-comma: a comma cannot also separate the fields";
        return parsed;
    }
    if (std::string problem = group_clash(parsed.chosen); !problem.empty()) {
        parsed.what = request::usage_error;
        parsed.problem = std::move(problem);
        return parsed;
    }
    if (optind < argc) parsed.chosen.input = argv[optind];
    if (fit::request_fault fault = fit::validate(parsed.chosen.fit);
        fault != fit::request_fault::none) {
        parsed.what = request::usage_error;
        parsed.problem = fit::text_of(fault);
    }
    return parsed;
}

} // namespace cli
