// Linux's unnamed files: an O_TMPFILE gets its name through /proc, and with AT_EMPTY_PATH
// where /proc is not mounted; nothing shows in the folder before.
#include "platform/files.h"
#include "platform/posix/native_calls.h"
#include "platform/posix/syscall_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Stands in for linkat where /proc is not mounted: paths below /proc/ fail with ENOENT, and any
// other path, the empty one of AT_EMPTY_PATH included, reaches the system.
int no_proc(int old_dir, const char* old_path, int new_dir, const char* new_path, int flags) {
    if (std::string(old_path).starts_with("/proc/")) {
        errno = ENOENT;
        return -1;
    }
    // Called through real_syscalls, since sys.linkat is this very function during the second pass
    // and would recurse without end.
    return platform::real_syscalls.linkat(old_dir, old_path, new_dir, new_path, flags);
}

TEST(UnnamedFiles, NamedWithAndWithoutProc) {
    const fs::path folder =
        fs::temp_directory_path() / ("dydx-unnamed-" + std::to_string(::getpid()));
    for (bool proc : {true, false}) {
        fs::remove_all(folder);
        fs::create_directory(folder);
        // Each pass starts from the real table, so that only linkat differs between the two.
        platform::sys = platform::real_syscalls;
        if (!proc) platform::sys.linkat = no_proc;
        int fd = platform::native::open_unnamed(folder.c_str());
        ASSERT_GE(fd, 0) << "proc " << proc << ": errno " << errno;
        ASSERT_EQ(platform::write_bytes(fd, "slopes\n", 7), 0);
        // Has to come before the link: the bytes are already written, yet the file has no name.
        EXPECT_TRUE(fs::is_empty(folder)) << "proc " << proc;
        const fs::path path = folder / "out.txt";
        EXPECT_EQ(platform::native::link_unnamed(fd, path.c_str()), 0) << "proc " << proc;
        ::close(fd);
        std::ifstream in(path);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "slopes\n")
            << "proc " << proc;
    }
    // The table is shared by the whole process, so the replaced linkat must not stay behind for
    // later tests.
    platform::sys = platform::real_syscalls;
    fs::remove_all(folder);
}

} // namespace
