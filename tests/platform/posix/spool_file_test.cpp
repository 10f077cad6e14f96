// The spool on POSIX systems: by either way (an unnamed file where the system has them, a
// name removed at once where it has none) the folder holds nothing while the stream is open,
// and the bytes written read back from the start after a rewind; a folder that cannot take
// the file is refused with its code.
#include "platform/spool_file.h"

#include "platform/posix/syscall_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An open that refuses O_TMPFILE as a file system without unnamed files does.
int open_without_unnamed(const char* path, int flags, mode_t mode) {
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
#endif
    return platform::real_syscalls.open(path, flags, mode);
}

struct scratch {
    fs::path folder = fs::temp_directory_path() / ("dydx-spool-" + std::to_string(::getpid()));
    scratch() {
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
    ~scratch() {
        platform::sys = platform::real_syscalls;
        fs::remove_all(folder);
    }
};

TEST(SpoolFile, NothingInTheFolderAndTheBytesReadAgain) {
    for (bool unnamed : {true, false}) {
        scratch s;
        platform::sys = platform::real_syscalls;
        if (!unnamed) platform::sys.open = open_without_unnamed;
        const platform::open_outcome spool = platform::open_spool_file(s.folder.c_str());
        ASSERT_GE(spool.fd, 0) << "unnamed " << unnamed << ": " << spool.error;
        EXPECT_TRUE(fs::is_empty(s.folder)) << "unnamed " << unnamed;
        ASSERT_EQ(platform::write_bytes(spool.fd, "1 2\n3 4\n", 8), 0);
        for (int reading = 0; reading < 2; ++reading) {
            ASSERT_EQ(platform::rewind_file(spool.fd), 0);
            char bytes[16] = {};
            const platform::read_outcome got = platform::read_bytes(spool.fd, bytes, sizeof bytes);
            EXPECT_EQ(std::string(bytes, got.bytes), "1 2\n3 4\n") << "unnamed " << unnamed;
        }
        EXPECT_EQ(platform::close_file(spool.fd), 0);
        EXPECT_TRUE(fs::is_empty(s.folder)) << "unnamed " << unnamed;
    }
}

TEST(SpoolFile, AFolderThatIsNoneIsRefused) {
    scratch s;
    const fs::path missing = s.folder / "none";
    const platform::open_outcome spool = platform::open_spool_file(missing.c_str());
    EXPECT_EQ(spool.fd, -1);
    EXPECT_EQ(platform::classify_refusal(spool.error), platform::refusal_kind::not_found);
}

} // namespace
