// The input cut into chunks of whole lines: each chunk is what one read gave, up to its last
// line end; the rest of the read starts the next chunk. Line ends are those of line_ends.h:
// LF, CR LF or a lone CR, outside quotes.
#pragma once

#include "cli/input/line_ends.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace cli {

// A chunk's bytes: `size` of them at the front of `bytes`, which only grows, so a slot that
// is used again allocates nothing.
struct chunk_text {
    std::vector<char> bytes;
    std::size_t size = 0;
};

// The longest line taken, line end aside: a longer one is refused as soon as it is seen, so
// an input without line ends (/dev/zero) does not fill the memory.
inline constexpr std::size_t longest_line = std::size_t{64} << 20;

// UTF-8's byte-order mark, as spreadsheets start their text with it.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

class chunk_reader {
  public:
    // What next() returns for a line longer than the longest (platform codes are positive).
    static constexpr int line_too_long = -1;

    // Reads `fd` in reads of `read_bytes` (a line longer than that takes more reads).
    chunk_reader(int fd, std::size_t read_bytes, std::size_t max_line = longest_line);

    // The next chunk into `text`: whole lines, each with its line end, except at the end of
    // the input, where `last` is set and the chunk holds what follows the last line end
    // (maybe nothing). A chunk never ends between the CR and LF of a line end. Returns 0,
    // the platform's code of a refused read, or line_too_long. Throws std::bad_alloc when a
    // line is too long to hold.
    int next(chunk_text& text, bool& last);

    // The character of --delimiter, after which a quote opens quotes (line_ends.h).
    void set_delimiter(char other) { other_ = other; }

  private:
    // Scans `size` fresh bytes at `bytes` (after `before` bytes of the chunk): the end of
    // the chunk's last whole line (0 for none yet), and whether a line is longer than allowed.
    std::size_t scan(const char* bytes, std::size_t size, std::size_t before, bool& too_long);

    int fd_;
    std::size_t read_bytes_;
    std::size_t max_line_;
    std::vector<char> carry_;                   // the start of a line that the last read cut
    scan_state state_ = scan_state::line_start; // after every byte read so far
    std::size_t line_start_ = 0; // in the chunk being filled, where its last line starts
    bool started_ = false;       // the first bytes were looked at for a byte-order mark
    char other_ = 0;
};

} // namespace cli
