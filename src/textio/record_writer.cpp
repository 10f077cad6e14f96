// The free-form record writer: places texts, integers and doubles into lines of at most 80
// characters and hands each line, CR LF included, to the platform the moment it is complete.
#include "textio/record_writer.h"

#include "number/double_field.h"
#include "number/integer_field.h"
#include "platform/files.h"
#include "textio/connection_table.h"
#include "textio/reports.h"

#include <cstring>

namespace textio {

namespace {

// The current line of one write. Nothing outlives the write: every line it begins is emitted
// before the write returns.
class line_builder {
  public:
    explicit line_builder(connection& c) : c_(c) {}

    std::size_t room() const { return record_length - size_; }
    bool fresh() const { return fresh_; }

    // The next `count` characters of the line, for the caller to fill: the line is emitted
    // first when they do not fit.
    char* claim(std::size_t count) {
        if (room() < count) emit();
        char* at = line_ + size_;
        size_ += count;
        fresh_ = false;
        return at;
    }

    void append(std::string_view text) {
        std::memcpy(line_ + size_, text.data(), text.size());
        size_ += text.size();
        fresh_ = false;
    }

    // One platform write for the line and its CR LF; a refusal ends the run. A file keeps
    // no part of a refused line (a write that the platform shortened, then refused, as at a
    // file size limit): it is cut back to the end of the last whole line.
    void emit() {
        std::memcpy(line_ + size_, "\r\n", 2);
        int stream = write_stream(c_);
        begin_line_write(c_);
        platform::write_outcome wrote = platform::write_all(stream, line_, size_ + 2);
        end_line_write(c_);
        if (wrote.error != 0) {
            if (wrote.written > 0 && c_.kind == stream_kind::file)
                platform::cut_back(c_.stream, wrote.written);
            fail_io(failure::write_error, c_, wrote.error);
        }
        size_ = 0;
        fresh_ = true;
    }

  private:
    connection& c_;
    char line_[record_length + 2];
    std::size_t size_ = 0;
    bool fresh_ = true;
};

// A text joins a line that already holds something when it fits; otherwise it starts a line
// with one blank in front, cut into pieces of 79 when it is longer than that.
void place_text(line_builder& line, std::string_view text) {
    if (!line.fresh()) {
        if (text.size() <= line.room()) return line.append(text);
        line.emit();
    }
    for (;;) {
        std::string_view piece = text.substr(0, record_length - 1);
        text.remove_prefix(piece.size());
        line.append(" ");
        line.append(piece);
        if (text.empty()) return;
        line.emit();
    }
}

// A number brings its own leading blanks, so it is never preceded by a separator; its field
// is written straight into the line.
void place(line_builder& line, const item& it) {
    switch (it.type) {
    case item::kind::text:
        return place_text(line, it.text);
    case item::kind::integer:
        return number::integer_field(it.integer, line.claim(number::integer_field_width));
    case item::kind::real:
        return number::double_field(it.real, line.claim(number::double_field_width));
    }
}

// Bytes that the reader took from a file beyond its current record are given back first, so
// the lines land where the reading stopped.
void give_back_read_ahead(connection& c) {
    record_state& r = c.records;
    std::size_t kept = r.kept_end - r.kept_begin;
    if (c.kind != stream_kind::file || kept == 0) return;
    int error = platform::seek_relative(c.stream, -static_cast<long long>(kept));
    if (error != 0) fail_io(failure::write_error, c, error);
    r.kept_begin = r.kept_end;
}

} // namespace

void write_free_form(connection& c, std::span<const item> items) {
    if (c.read_only) fail_io(failure::write_to_read_only, c);
    transfer_guard guard(c);
    give_back_read_ahead(c);
    line_builder line(c);
    for (const item& it : items)
        place(line, it);
    if (line.fresh()) line.append(" "); // an empty list still writes one line
    line.emit();
}

void write_free_form(connection& c, std::initializer_list<item> items) {
    write_free_form(c, std::span<const item>(items.begin(), items.size()));
}

} // namespace textio
