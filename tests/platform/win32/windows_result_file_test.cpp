// Result files on Windows: whole or not at all, never over an existing name, and no temporary
// left behind whichever way the file ends.
#include "platform/files.h"
#include "platform/result_file.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// The folder's name is fixed, so the constructor first clears what an interrupted run left; a
// leftover out.dat would upset the name checks and the counts. Two of these alive at once would
// share one folder.
struct result_folder {
    fs::path path = fs::temp_directory_path() / "dydx-result-test";
    result_folder() {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~result_folder() {
        // The overload taking an error code reports failure without throwing, since an exception
        // leaving a destructor ends the program.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::size_t entries() const {
        // The empty braces become the end iterator, so this counts every direct entry, temporaries
        // included.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {}));
    }
};

TEST(WindowsResultFile, AppearsWholeAtTheEnd) {
    result_folder folder;
    std::string out = (folder.path / "out.dat").string();
    platform::result_file file;
    ASSERT_EQ(platform::begin_result_file(out, file), 0);
    EXPECT_FALSE(platform::name_taken(out.c_str()));
    EXPECT_EQ(platform::write_bytes(file.fd, "1 2\r\n", 5), 0);
    EXPECT_EQ(platform::place_result_file(file), 0);
    EXPECT_EQ(fs::file_size(out), 5u);
    EXPECT_EQ(folder.entries(), 1u); // the temporary became the result
}

TEST(WindowsResultFile, NeverOverAnExistingNameAndNothingLeftBehind) {
    result_folder folder;
    std::string out = (folder.path / "out.dat").string();
    platform::result_file first, second;
    ASSERT_EQ(platform::begin_result_file(out, first), 0);
    // Both begin on the same name, because beginning does not claim it; the first to be placed
    // wins.
    ASSERT_EQ(platform::begin_result_file(out, second), 0);
    EXPECT_EQ(platform::place_result_file(first), 0);
    EXPECT_EQ(platform::write_bytes(second.fd, "lost", 4), 0);
    int refused = platform::place_result_file(second);
    EXPECT_EQ(platform::classify_refusal(refused), platform::refusal_kind::exists);
    // The first file was placed with no bytes written, so a size of 4 would mean "lost" had
    // replaced it.
    EXPECT_EQ(fs::file_size(out), 0u);

    platform::result_file third;
    ASSERT_EQ(platform::begin_result_file((folder.path / "gone.dat").string(), third), 0);
    platform::discard_result_file(third);
    EXPECT_EQ(folder.entries(), 1u); // out.dat alone
}

} // namespace
