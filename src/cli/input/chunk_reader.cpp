// Reading chunks of whole lines. A read without quotes and lone CRs is cut at its last LF
// found from the end (memchr's and memrchr's vector loops); any other is scanned byte by byte.
#include "cli/input/chunk_reader.h"

#include "platform/files.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace cli {

chunk_reader::chunk_reader(int fd, std::size_t read_bytes, std::size_t max_line)
    : fd_(fd), read_bytes_(read_bytes), max_line_(max_line) {}

std::size_t chunk_reader::scan(const char* bytes, std::size_t size, std::size_t before,
                               bool& too_long) {
    std::size_t cut = 0;
    std::string_view fresh(bytes, size);
    bool plain = state_ != scan_state::quoted && state_ != scan_state::after_cr &&
                 plain_lines(fresh) && (size == 0 || bytes[size - 1] != '\r');
    std::size_t from = 0;
    if (plain) {
        std::size_t first = fresh.find('\n');
        if (first != std::string_view::npos) {
            if (before + first - line_start_ > max_line_) too_long = true;
            std::size_t last = fresh.rfind('\n');
            cut = before + last + 1;
            line_start_ = cut;
            state_ = scan_state::line_start;
            from = last + 1;
        }
    }
    // The rest byte by byte: all of it, or the part line after the last LF of a plain read.
    for (std::size_t i = from; i < size; ++i) {
        scan_state was = state_;
        bool ends = scan_byte(state_, bytes[i], other_);
        // The LF of a CR LF moves the cut past it; a CR alone waits for the next byte.
        if (was == scan_state::after_cr) cut = line_start_ = before + i + (bytes[i] == '\n');
        if (ends) {
            if (before + i - line_start_ > max_line_) too_long = true;
            if (bytes[i] == '\n') cut = line_start_ = before + i + 1;
        }
    }
    if (before + size - line_start_ > max_line_) too_long = true;
    return cut;
}

int chunk_reader::next(chunk_text& text, bool& last) {
    last = false;
    std::size_t size = carry_.size();
    // Room for a read after any carry shorter than a read at the first use, so that a slot's
    // buffer is allocated once: grown by resize alone, the second chunk of every slot moved
    // it to a new mapping and unmapped the first (perf: the reading thread's munmap).
    if (text.bytes.capacity() < 2 * read_bytes_) text.bytes.reserve(2 * read_bytes_);
    if (text.bytes.size() < size + read_bytes_) text.bytes.resize(size + read_bytes_);
    std::copy(carry_.begin(), carry_.end(), text.bytes.begin());
    carry_.clear();
    line_start_ = 0;
    std::size_t scanned = size;
    for (;;) {
        // A line longer than one read: room for another read after it.
        if (text.bytes.size() - size < read_bytes_) text.bytes.resize(size + read_bytes_);
        platform::read_outcome got = platform::read_bytes(
            fd_, text.bytes.data() + size, std::min(read_bytes_, text.bytes.size() - size));
        if (got.error != 0) return got.error;
        if (got.bytes == 0) {
            text.size = size;
            last = true;
            return 0;
        }
        size += got.bytes;
        // The byte-order mark is no part of the first line (the layout takes it off): the
        // scan starts after it, once the first three bytes are there to tell.
        if (!started_) {
            if (size < byte_order_mark.size()) continue;
            started_ = true;
            if (std::string_view(text.bytes.data(), size).starts_with(byte_order_mark))
                scanned = line_start_ = byte_order_mark.size();
        }
        bool too_long = false;
        std::size_t cut = scan(text.bytes.data() + scanned, size - scanned, scanned, too_long);
        scanned = size;
        if (too_long) return line_too_long;
        if (cut != 0) {
            carry_.assign(text.bytes.data() + cut, text.bytes.data() + size);
            text.size = cut;
            line_start_ = 0;
            return 0;
        }
    }
}

} // namespace cli
