// The spool: one new file for reading and writing, removed by the system when it is closed
// (on Linux it never has a name), written to the input's end and rewound.
#include "cli/spooled_input.h"

#include "platform/files.h"
#include "platform/spool_file.h"

#include <vector>

namespace cli {

namespace {

// The copy's refusal: the spool closed (and so gone), its code kept.
spooled_input refused(spooled_input spool, int error, bool read_failed) {
    platform::close_file(spool.fd);
    return {error, read_failed, -1};
}

} // namespace

spooled_input spool_input(int fd, std::size_t read_bytes) {
    spooled_input spool;
    const platform::open_outcome made =
        platform::open_spool_file(platform::temporary_folder().c_str());
    if (made.fd < 0) return {made.error, false, -1};
    spool.fd = made.fd;
    std::vector<char> buffer(read_bytes);
    for (;;) {
        const platform::read_outcome got = platform::read_bytes(fd, buffer.data(), buffer.size());
        if (got.error != 0) return refused(spool, got.error, true);
        if (got.bytes == 0) break;
        if (int error = platform::write_bytes(spool.fd, buffer.data(), got.bytes); error != 0)
            return refused(spool, error, false);
    }
    if (int error = platform::rewind_file(spool.fd); error != 0)
        return refused(spool, error, false);
    return spool;
}

} // namespace cli
