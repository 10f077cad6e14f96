// The input cut into chunks of whole lines: each chunk is what one read gave, up to its last
// line end; the rest of the read starts the next chunk.
#pragma once

#include <cstddef>
#include <vector>

namespace cli {

// A chunk's bytes: `size` of them at the front of `bytes`, which only grows, so a slot that
// is used again allocates nothing.
struct chunk_text {
    std::vector<char> bytes;
    std::size_t size = 0;
};

class chunk_reader {
  public:
    // Reads `fd` in reads of `read_bytes` (a line longer than that takes more reads).
    chunk_reader(int fd, std::size_t read_bytes);

    // The next chunk into `text`: whole lines, each ending in LF, except at the end of the
    // input, where `last` is set and the chunk holds what follows the last LF (maybe
    // nothing). Returns 0 or the platform's code of a refused read. Throws std::bad_alloc when a
    // line is too long to hold.
    int next(chunk_text& text, bool& last);

  private:
    int fd_;
    std::size_t read_bytes_;
    std::vector<char> carry_; // the start of a line that the last read cut
};

} // namespace cli
