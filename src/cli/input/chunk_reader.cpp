// Reading chunks of whole lines.
#include "cli/input/chunk_reader.h"

#include "platform/files.h"

#include <algorithm>
#include <string_view>

namespace cli {

chunk_reader::chunk_reader(int fd, std::size_t read_bytes) : fd_(fd), read_bytes_(read_bytes) {}

int chunk_reader::next(chunk_text& text, bool& last) {
    last = false;
    std::size_t size = carry_.size();
    if (text.bytes.size() < size + read_bytes_) text.bytes.resize(size + read_bytes_);
    std::copy(carry_.begin(), carry_.end(), text.bytes.begin());
    carry_.clear();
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
        std::string_view fresh(text.bytes.data() + size, got.bytes);
        size += got.bytes;
        // From the end: the last line end of a read is usually a line's length from it.
        std::size_t line_end = fresh.rfind('\n');
        if (line_end != std::string_view::npos) {
            const char* cut = fresh.data() + line_end + 1;
            carry_.assign(cut, static_cast<const char*>(text.bytes.data() + size));
            text.size = static_cast<std::size_t>(cut - text.bytes.data());
            return 0;
        }
    }
}

} // namespace cli
