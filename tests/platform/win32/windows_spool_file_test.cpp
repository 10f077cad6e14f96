// The spool on Windows: one stream for reading and writing whose name the tool's own opens
// cannot take while it is open (it shares no writing), the bytes read again from the start
// after a rewind, and the file gone with the close.
#include "platform/spool_file.h"

#include "platform/win32/windows_api.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(WindowsSpoolFile, ReadAgainAndGoneWithTheClose) {
    const fs::path folder =
        fs::temp_directory_path() / ("dydx-spool-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder);
    const platform::open_outcome spool = platform::open_spool_file(folder.string().c_str());
    ASSERT_GE(spool.fd, 3) << spool.error;
    ASSERT_EQ(platform::write_bytes(spool.fd, "1 2\r\n3 4\r\n", 10), 0);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const platform::open_outcome other =
            platform::open_existing(entry.path().string().c_str(), false);
        EXPECT_EQ(other.fd, -1);
        EXPECT_EQ(other.error, ERROR_SHARING_VIOLATION);
    }
    for (int reading = 0; reading < 2; ++reading) {
        ASSERT_EQ(platform::rewind_file(spool.fd), 0);
        char bytes[16] = {};
        const platform::read_outcome got = platform::read_bytes(spool.fd, bytes, sizeof bytes);
        EXPECT_EQ(std::string(bytes, got.bytes), "1 2\r\n3 4\r\n");
    }
    EXPECT_EQ(platform::close_file(spool.fd), 0);
    EXPECT_TRUE(fs::is_empty(folder));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST(WindowsSpoolFile, TheTemporaryFolderIsAFolder) {
    const std::string folder = platform::temporary_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(platform::names_folder(folder.c_str()));
}

} // namespace
