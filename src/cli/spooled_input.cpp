// The spool: a new file opened three times (written once, read twice), its name removed
// before a byte is copied.
#include "cli/spooled_input.h"

#include "platform/files.h"
#include "platform/result_file.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace cli {

namespace {

std::string temporary_folder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A new file of a new name in the temporary folder, open for reading and writing.
platform::open_outcome new_spool_file(std::string& name) {
    const auto tag = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    platform::open_outcome made{-1, 0};
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        name = temporary_folder() + "/.dydx-input-" + std::to_string(tag + attempt);
        made = platform::create_new(name.c_str(), true);
        if (made.fd >= 0 ||
            platform::classify_refusal(made.error) != platform::refusal_kind::exists)
            return made;
    }
    return made;
}

void close_all(spooled_input& spool, int writer) {
    for (int fd : {spool.first_fd, spool.second_fd, writer})
        if (fd >= 0) platform::close_file(fd);
    spool.first_fd = spool.second_fd = -1;
}

} // namespace

spooled_input spool_input(int fd, std::size_t read_bytes) {
    spooled_input spool;
    std::string name;
    const platform::open_outcome writer = new_spool_file(name);
    if (writer.fd < 0) {
        spool.error = writer.error;
        return spool;
    }
    const platform::open_outcome first = platform::open_existing(name.c_str(), false);
    const platform::open_outcome second = platform::open_existing(name.c_str(), false);
    // Only the name goes: the file lives on while one of its streams is open.
    platform::result_file unnamed{-1, name, name, 0};
    platform::discard_result_file(unnamed);
    spool.first_fd = first.fd;
    spool.second_fd = second.fd;
    if (first.fd < 0 || second.fd < 0) {
        spool.error = first.fd < 0 ? first.error : second.error;
        close_all(spool, writer.fd);
        return spool;
    }
    std::vector<char> buffer(read_bytes);
    for (;;) {
        const platform::read_outcome got = platform::read_bytes(fd, buffer.data(), buffer.size());
        if (got.error != 0) {
            spool.error = got.error;
            spool.read_failed = true;
            break;
        }
        if (got.bytes == 0) break;
        if (int error = platform::write_bytes(writer.fd, buffer.data(), got.bytes); error != 0) {
            spool.error = error;
            break;
        }
    }
    if (spool.error != 0) {
        close_all(spool, writer.fd);
        return spool;
    }
    platform::close_file(writer.fd);
    return spool;
}

} // namespace cli
