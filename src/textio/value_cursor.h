// A cursor over the records of a connection for the free-form reader: looks at one byte at
// a time, takes runs of bytes, and moves on to the next record when asked.
#pragma once

#include "textio/connection.h"
#include "textio/input_records.h"

#include <string_view>

namespace textio {

inline bool is_blank(char ch) {
    return ch == ' ' || ch == '\t';
}

class value_cursor {
  public:
    explicit value_cursor(connection& c) : c_(c) {}

    // Makes the next record current; false at end of file. A failure ends the run.
    bool fetch() {
        if (!fetch_record(c_)) return false;
        text_ = current_record(c_);
        at_ = 0;
        return true;
    }

    // Skips blanks, and records that hold nothing more; false when the records run out.
    bool skip_to_nonblank() {
        for (;;) {
            while (at_ < text_.size() && is_blank(text_[at_]))
                ++at_;
            if (at_ < text_.size()) return true;
            if (!fetch()) return false;
        }
    }

    bool at_end() const { return at_ == text_.size(); }
    char peek() const { return text_[at_]; }
    // The byte after the current one, or NUL past the end of the record.
    char peek_next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }
    bool next_is(char ch) const { return at_ < text_.size() && text_[at_] == ch; }
    char take() { return text_[at_++]; }
    void skip() { ++at_; }
    void skip(std::size_t count) { at_ += count; }
    // The bytes from here to the end of the record.
    std::string_view rest() const { return {text_.data() + at_, text_.size() - at_}; }
    void drop_rest() { at_ = text_.size(); }

    // The bytes from here up to the first one for which `stop` holds, or the record's end.
    template <typename Stop>
    std::string_view take_until(Stop stop) {
        std::size_t from = at_;
        while (at_ < text_.size() && !stop(text_[at_]))
            ++at_;
        return text_.substr(from, at_ - from);
    }

    connection& source() { return c_; }

  private:
    connection& c_;
    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace textio
