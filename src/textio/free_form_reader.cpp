// The free-form value reader: the course of one read, the search for the next value, and
// the written forms a value may take (numbers, repeat counts, truth values, quoted text,
// parenthesised pairs).
#include "textio/free_form_reader.h"

#include "number/decimal_reader.h"
#include "number/number_text.h"
#include "textio/failure_catalogue.h"
#include "textio/reports.h"
#include "textio/value_cursor.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <string>

namespace textio {

namespace {

using number::is_digit;
using number::is_exponent_letter;
using number::number_fault;

// The report of each number fault: the one place where they become report numbers.
struct fault_report {
    number_fault fault;
    std::uint16_t report;
};
constexpr fault_report number_fault_reports[] = {
    {number_fault::syntax, failure::syntax_error},
    {number_fault::conversion, failure::conversion_error},
};

constexpr std::uint16_t report_of(number_fault fault) {
    for (const fault_report& row : number_fault_reports)
        if (row.fault == fault) return row.report;
    return 0;
}

// Each fault has its severe report, and the report says what the fault is.
constexpr bool says(number_fault fault, std::string_view what) {
    return is_severe_report(report_of(fault)) &&
           entry_of(report_of(fault)).text.find(what) != std::string_view::npos;
}
static_assert(says(number_fault::syntax, "syntax error") &&
              says(number_fault::conversion, "conversion error"));

// The longest quoted text a value may hold.
constexpr std::size_t quoted_text_limit = 2049;

bool is_truth_letter(char ch) {
    return ch == 'T' || ch == 't' || ch == 'F' || ch == 'f';
}
// The bytes that end a truth value or a number text, looked up once per byte.
enum : unsigned char { truth_end = 1, number_end = 2 };
constexpr auto value_ends = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned char ch : {' ', '\t', ',', '/', ')'})
        table[ch] = truth_end | number_end;
    table['*'] = number_end;
    return table;
}();
bool ends_truth(char ch) {
    return (value_ends[static_cast<unsigned char>(ch)] & truth_end) != 0;
}
bool ends_number(char ch) {
    return (value_ends[static_cast<unsigned char>(ch)] & number_end) != 0;
}
// A number text ended by anything but the asterisk of a repeat count: the same bytes as a
// truth value.
bool ends_plain_number(char ch) {
    return ends_truth(ch);
}
bool starts_truth(char ch, char next) {
    return is_truth_letter(ch) || (ch == '.' && is_truth_letter(next));
}
bool starts_number(char ch, char next) {
    return is_digit(ch) || ch == '+' || ch == '-' || (ch == '.' && !is_truth_letter(next));
}

void store_truth(bool truth, const target& t) {
    if (t.type == target::kind::integer)
        *static_cast<std::int32_t*>(t.ref) = truth ? -1 : 0;
    else
        *static_cast<double*>(t.ref) = truth ? -1.0 : 0.0;
}

// What the search for the next value met.
enum class found { value, null, slash, end_of_file };

// The last non-blank character before the cursor in this read.
enum class last_mark { nothing, comma, value };

// The value a repeat count hands to the targets after the current one.
struct repeated_value {
    enum class kind { null, number, truth };
    kind form = kind::null;
    std::string text; // a number's text
    bool truth = false;
};

// The state of one read; it ends with the read.
class free_form_read {
  public:
    explicit free_form_read(connection& c) : in_(c) {}
    int run(std::span<const target> targets, bool end_branch);

  private:
    std::size_t take_plain_values(std::span<const target> targets);
    found next_value(const target& t);
    found read_value(const target& t, repeated_value* keep);
    found read_repeated(std::string_view count_text, const target& t);
    found read_quoted();
    found read_pair(const target& t, repeated_value* keep);
    bool read_pair_second();
    bool read_plain_number(const target& t);
    void store_number(std::string_view text, const target& t);
    void store_copy(const target& t);

    [[noreturn]] void fail(std::uint16_t number) { fail_io(number, in_.source()); }
    void check(number_fault fault) {
        if (fault != number_fault::none) fail(report_of(fault));
    }

    value_cursor in_;
    last_mark last_ = last_mark::nothing;
    std::optional<repeated_value> copy_; // made by the first repeat count of the read
    std::int32_t copies_left_ = 0;
};

int free_form_read::run(std::span<const target> targets, bool end_branch) {
    bool ended = !in_.fetch();
    std::size_t i = ended ? 0 : take_plain_values(targets);
    for (; !ended && i < targets.size(); ++i) {
        if (copies_left_ > 0) {
            --copies_left_;
            store_copy(targets[i]);
            continue;
        }
        found f = next_value(targets[i]);
        if (f == found::slash) return read_complete;
        ended = f == found::end_of_file;
    }
    if (!ended) return read_complete;
    if (!end_branch) fail(failure::end_of_file);
    return read_end_of_file;
}

// The usual course of a read, kept in registers: double targets whose values stand on the
// current record as plain number texts after blanks. Stops before the first target that
// needs more (the end of the record, a comma, a slash, any other text), with the blanks
// before it passed over, and returns how many targets it filled; the full course goes on
// from there as if it had read them itself.
std::size_t free_form_read::take_plain_values(std::span<const target> targets) {
    const char* at = in_.here();
    const char* end = in_.end();
    std::size_t filled = 0;
    for (; filled < targets.size() && targets[filled].type == target::kind::real; ++filled) {
        while (at != end && is_blank(*at))
            ++at;
        if (at == end || *at == '/' || *at == ',') break;
        double value;
        std::size_t length = number::read_plain_decimal({at, static_cast<std::size_t>(end - at)},
                                                        number::decimal_syntax::free_form, value);
        if (length == 0 || (at + length != end && !ends_plain_number(at[length]))) break;
        *static_cast<double*>(targets[filled].ref) = value;
        at += length;
        last_ = last_mark::value;
    }
    in_.move_to(at);
    return filled;
}

// Finds the next value and stores it into `t`, passing over blanks, line ends and the
// comma that separates a value from the next.
found free_form_read::next_value(const target& t) {
    for (;;) {
        if (!in_.skip_to_nonblank()) return found::end_of_file;
        char ch = in_.peek();
        if (ch == '/') return found::slash;
        if (ch != ',') {
            last_ = last_mark::value;
            if (t.type == target::kind::real && read_plain_number(t)) return found::value;
            return read_value(t, nullptr);
        }
        in_.skip();
        // A comma right after a value, on its record or an earlier one, only separates; any
        // other encloses a null value.
        bool separator = last_ == last_mark::value;
        last_ = last_mark::comma;
        if (!separator) return found::null;
    }
}

// Reads the value at the cursor into `t`; `keep`, given for the value after a repeat
// count, receives what the copies are to be.
found free_form_read::read_value(const target& t, repeated_value* keep) {
    char ch = in_.peek();
    if (starts_truth(ch, in_.peek_next())) {
        std::string_view word = in_.take_until(ends_truth);
        char letter = word[0] == '.' ? word[1] : word[0];
        bool truth = letter == 'T' || letter == 't';
        store_truth(truth, t);
        if (keep != nullptr) keep->form = repeated_value::kind::truth, keep->truth = truth;
        return found::value;
    }
    if (starts_number(ch, in_.peek_next())) {
        std::string_view text = in_.take_until(ends_number);
        if (in_.next_is('*')) {
            if (keep != nullptr) fail(failure::syntax_error); // a repeat count of a repeat
            return read_repeated(text, t);
        }
        store_number(text, t);
        if (keep != nullptr) keep->form = repeated_value::kind::number, keep->text = text;
        return found::value;
    }
    if (ch == '\'' || ch == '"') return read_quoted();
    if (ch == '(') return read_pair(t, keep);
    fail(failure::syntax_error);
}

// r*value: r copies of the value, or r null values when the asterisk stands alone.
found free_form_read::read_repeated(std::string_view count_text, const target& t) {
    std::int32_t count = 0;
    check(number::read_repeat_count(count_text, count));
    copies_left_ = std::max(count, 1) - 1;
    repeated_value& copy = copy_.emplace();
    in_.skip(); // the asterisk
    if (in_.at_end() || is_blank(in_.peek()) || in_.peek() == ',') {
        // A blank or a comma right after the asterisk goes with it.
        if (!in_.at_end() && in_.take() == ',') last_ = last_mark::comma;
        copy.form = repeated_value::kind::null;
        return found::null;
    }
    return read_value(t, &copy);
}

// Quoted text may run over line ends; given for a number it does not convert.
found free_form_read::read_quoted() {
    char delimiter = in_.take();
    std::size_t length = 0;
    for (;;) {
        if (in_.at_end()) {
            if (!in_.fetch()) return found::end_of_file;
            continue;
        }
        if (in_.take() == delimiter) {
            if (!in_.next_is(delimiter)) fail(failure::conversion_error);
            in_.skip(); // a doubled delimiter stands for one
        }
        if (++length > quoted_text_limit) fail(failure::syntax_error);
    }
}

// (first,second): the first number is stored; a double target also requires a well
// formed second number and the closing parenthesis.
found free_form_read::read_pair(const target& t, repeated_value* keep) {
    in_.skip(); // the opening parenthesis
    if (!in_.skip_to_nonblank()) return found::end_of_file;
    if (!starts_number(in_.peek(), in_.peek_next())) fail(failure::syntax_error);
    std::string_view text = in_.take_until(ends_number);
    if (in_.next_is('*')) fail(failure::syntax_error);
    store_number(text, t);
    if (keep != nullptr) keep->form = repeated_value::kind::number, keep->text = text;
    if (t.type == target::kind::integer) {
        in_.drop_rest(); // nothing after the first number is looked at
        return found::value;
    }
    if (!in_.skip_to_nonblank()) return found::end_of_file;
    if (in_.take() != ',' || !read_pair_second()) fail(failure::syntax_error);
    return found::value;
}

// Directly after the comma: [sign] digits [. digits] [letter digits] and ')'.
bool free_form_read::read_pair_second() {
    auto not_digit = [](char ch) { return !is_digit(ch); };
    if (in_.next_is('+') || in_.next_is('-')) in_.skip();
    if (in_.take_until(not_digit).empty()) return false;
    if (in_.next_is('.')) in_.skip(), in_.take_until(not_digit);
    if (!in_.at_end() && is_exponent_letter(in_.peek())) in_.skip(), in_.take_until(not_digit);
    if (!in_.next_is(')')) return false;
    in_.skip();
    return true;
}

// The usual number for a double target, converted where it stands in the record; false,
// with the cursor unmoved, for any other text (a text that does not start a number gives
// no plain number either).
bool free_form_read::read_plain_number(const target& t) {
    std::string_view rest = in_.rest();
    double value;
    std::size_t length = number::read_plain_decimal(rest, number::decimal_syntax::free_form, value);
    if (length == 0 || (length < rest.size() && !ends_plain_number(rest[length]))) return false;
    *static_cast<double*>(t.ref) = value;
    in_.skip(length);
    return true;
}

void free_form_read::store_number(std::string_view text, const target& t) {
    if (t.type == target::kind::integer) {
        std::int32_t value = 0;
        check(number::read_integer(text, value));
        *static_cast<std::int32_t*>(t.ref) = value;
    } else {
        double value = 0;
        check(number::read_double(text, value));
        *static_cast<double*>(t.ref) = value;
    }
}

void free_form_read::store_copy(const target& t) {
    switch (copy_->form) {
    case repeated_value::kind::null:
        return;
    case repeated_value::kind::number:
        return store_number(copy_->text, t);
    case repeated_value::kind::truth:
        return store_truth(copy_->truth, t);
    }
}

} // namespace

int read_free_form(connection& c, std::span<const target> targets, bool end_branch) {
    try {
        return free_form_read(c).run(targets, end_branch);
    } catch (const std::bad_alloc&) {
        // The copy of a repeated value is the one thing a read allocates beyond its record.
        fail_io(failure::no_memory, c);
    }
}

} // namespace textio
