// Result files: the file appears whole under its name or not at all, by each of the three ways
// (an unnamed file linked, a hidden name renamed, a hidden name linked), and nothing is left
// when placing fails or the file is discarded. Where the system has no unnamed files or no
// rename that replaces nothing, its ways are those it falls back to.
#include "platform/result_file.h"

#include "platform/files.h"
#include "platform/posix/syscall_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

int refuse_unnamed(const char*) {
    errno = EOPNOTSUPP;
    return -1;
}
int no_exclusive_rename(const char*, const char*) {
    errno = ENOSYS;
    return -1;
}

struct way {
    const char* name;
    void (*swap)();
};

const way ways[] = {
    {"unnamed file", [] {}},
    {"renamed", [] { platform::sys.open_unnamed = refuse_unnamed; }},
    {"linked and unlinked",
     [] {
         platform::sys.open_unnamed = refuse_unnamed;
         platform::sys.rename_noreplace = no_exclusive_rename;
     }},
};

class ResultFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("dydx-result-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directory(folder);
        path = (folder / "out.txt").string();
    }
    void TearDown() override {
        platform::sys = platform::real_syscalls;
        fs::remove_all(folder);
    }

    // The names in the folder, sorted, one a line.
    std::string listing() {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        std::string text;
        for (const std::string& name : names)
            text += name + "\n";
        return text;
    }

    // Runs `check` once for each way, in a fresh folder with that way's calls swapped in.
    template <class Check>
    void for_each_way(Check check) {
        for (const way& w : ways) {
            SetUp();
            w.swap();
            check(w.name);
            TearDown();
        }
    }

    std::string content(const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string path;
};

TEST_F(ResultFile, AppearsWholeByEachWay) {
    for_each_way([&](const char* way) {
        platform::result_file file;
        ASSERT_EQ(platform::begin_result_file(path, file), 0) << way;
        ASSERT_EQ(platform::write_bytes(file.fd, "slopes\n", 7), 0);
        EXPECT_FALSE(fs::exists(path)) << way; // not before it is whole
        ASSERT_EQ(platform::place_result_file(file), 0) << way;
        EXPECT_EQ(listing(), "out.txt\n") << way;
        EXPECT_EQ(content(path), "slopes\n") << way;
    });
}

TEST_F(ResultFile, ReplacesNothing) {
    for_each_way([&](const char* way) {
        platform::result_file file;
        ASSERT_EQ(platform::begin_result_file(path, file), 0) << way;
        std::ofstream(path) << "kept";
        platform::write_bytes(file.fd, "new", 3);
        EXPECT_EQ(platform::place_result_file(file), EEXIST) << way;
        EXPECT_EQ(listing(), "out.txt\n") << way; // no temporary left
        EXPECT_EQ(content(path), "kept") << way;
    });
}

TEST_F(ResultFile, DiscardLeavesNothing) {
    for_each_way([&](const char* way) {
        platform::result_file file;
        ASSERT_EQ(platform::begin_result_file(path, file), 0) << way;
        platform::write_bytes(file.fd, "partial", 7);
        platform::discard_result_file(file);
        EXPECT_EQ(listing(), "") << way;
    });
}

int refuse_reserving(int, off_t, off_t) {
    errno = EOPNOTSUPP;
    return -1;
}

// Space reserved ahead of the bytes goes back when the file is placed; where the file system
// reserves none, the file is written as without.
TEST_F(ResultFile, ReservedSpaceGoesBackWhenPlaced) {
    constexpr std::uint64_t reserved = std::uint64_t{64} << 20;
    for (bool refused : {false, true}) {
        for_each_way([&](const char* way) {
            if (refused) platform::sys.reserve_space = refuse_reserving;
            platform::result_file file;
            ASSERT_EQ(platform::begin_result_file(path, file), 0) << way;
            const bool kept = platform::reserve_result_space(file, 0, reserved);
            EXPECT_EQ(file.reserved_end, kept ? reserved : 0) << way;
            EXPECT_TRUE(!refused || !kept) << way;
            ASSERT_EQ(platform::write_bytes(file.fd, "slopes\n", 7), 0);
            ASSERT_EQ(platform::place_result_file(file), 0) << way;
            EXPECT_EQ(content(path), "slopes\n") << way;
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0);
            EXPECT_LT(st.st_blocks * 512, 1 << 20) << way; // not the 64 MiB reserved
        });
    }
}

TEST_F(ResultFile, RefusalsAndNames) {
    platform::result_file file;
    EXPECT_EQ(platform::begin_result_file((folder / "no" / "out.txt").string(), file), ENOENT);
    EXPECT_FALSE(platform::name_taken(path.c_str()));
    fs::create_symlink(folder / "nowhere", path); // a dangling link still takes the name
    EXPECT_TRUE(platform::name_taken(path.c_str()));
    EXPECT_TRUE(platform::name_taken(folder.c_str()));
    EXPECT_FALSE(platform::name_taken((folder / "no" / "out.txt").c_str()));
}

} // namespace
