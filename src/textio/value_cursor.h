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
        std::string_view text = current_record(c_);
        at_ = text.data();
        end_ = at_ + text.size();
        return true;
    }

    // Skips blanks, and records that hold nothing more; false when the records run out.
    bool skip_to_nonblank() {
        for (;;) {
            while (at_ != end_ && is_blank(*at_))
                ++at_;
            if (at_ != end_) return true;
            if (!fetch()) return false;
        }
    }

    bool at_end() const { return at_ == end_; }
    char peek() const { return *at_; }
    // The byte after the current one, or NUL past the end of the record.
    char peek_next() const { return end_ - at_ > 1 ? at_[1] : '\0'; }
    bool next_is(char ch) const { return at_ != end_ && *at_ == ch; }
    char take() { return *at_++; }
    void skip() { ++at_; }
    void skip(std::size_t count) { at_ += count; }
    // The bytes from here to the end of the record.
    std::string_view rest() const { return {at_, static_cast<std::size_t>(end_ - at_)}; }
    void drop_rest() { at_ = end_; }
    // The rest as two pointers, for a loop that keeps them itself and hands back where it
    // stopped.
    const char* here() const { return at_; }
    const char* end() const { return end_; }
    void move_to(const char* at) { at_ = at; }

    // The bytes from here up to the first one for which `stop` holds, or the record's end.
    template <typename Stop>
    std::string_view take_until(Stop stop) {
        const char* from = at_;
        while (at_ != end_ && !stop(*at_))
            ++at_;
        return {from, static_cast<std::size_t>(at_ - from)};
    }

    connection& source() { return c_; }

  private:
    connection& c_;
    // The rest of the current record: at_ up to end_.
    const char* at_ = nullptr;
    const char* end_ = nullptr;
};

} // namespace textio
