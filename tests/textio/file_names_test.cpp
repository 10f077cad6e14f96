// Typed names to connection names and paths: trimming, reserved words, absolute paths.
#include "textio/file_names.h"

#include "platform/files.h"
#include "platform/posix/syscall_table.h"
#include "textio/fixed_line_reader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

using textio::name_target;
using textio::resolve_file_name;

const char* fake_directory = "/work/here";

char* fake_getcwd(char* buffer, size_t size) {
    if (fake_directory == nullptr || std::strlen(fake_directory) >= size) return nullptr;
    return std::strcpy(buffer, fake_directory);
}

class FileNames : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_directory = "/work/here";
        platform::sys.getcwd = fake_getcwd;
    }
    void TearDown() override { platform::sys = platform::real_syscalls; }
};

struct name_case {
    std::string field;
    name_target target;
    std::string name;
    std::string path;
};

void expect_resolves(const name_case& c) {
    textio::resolved_name r = resolve_file_name(c.field);
    EXPECT_EQ(r.target, c.target) << c.field;
    EXPECT_EQ(r.name, c.name) << c.field;
    EXPECT_EQ(r.path, c.path) << c.field;
}

TEST_F(FileNames, OrdinaryNames) {
    using namespace std::string_literals;
    const name_case cases[] = {
        {"data.dat", name_target::file, "/work/here/data.dat", "/work/here/data.dat"},
        {"   data.dat      ", name_target::file, "/work/here/data.dat", "/work/here/data.dat"},
        // A tab is no blank: it stays part of the name, at either end.
        {"data.dat\t", name_target::file, "/work/here/data.dat\t", "/work/here/data.dat\t"},
        {"\tdata.dat", name_target::file, "/work/here/\tdata.dat", "/work/here/\tdata.dat"},
        // Trailing blanks and NULs mixed, as a field filled by C code would be.
        {"data.dat\0 \0  "s, name_target::file, "/work/here/data.dat", "/work/here/data.dat"},
        {"", name_target::file, "", ""},
        {"        ", name_target::file, "", ""},
        {"./a/../b//c.dat", name_target::file, "/work/here/b/c.dat", "/work/here/b/c.dat"},
        // ".." stops at the root.
        {"../../../../x", name_target::file, "/x", "/x"},
        {"/abs/./p/", name_target::file, "/abs/p/", "/abs/p/"},
        // A name that can only be a folder keeps its trailing separator.
        {"sub/..", name_target::file, "/work/here/", "/work/here/"},
        {".", name_target::file, "/work/here/", "/work/here/"},
        {"a\\b", name_target::file, "/work/here/a\\b", "/work/here/a\\b"},
    };
    for (const name_case& c : cases)
        expect_resolves(c);
}

TEST_F(FileNames, ReservedWords) {
    const name_case cases[] = {
        {"CON", name_target::console, "CON", ""},
        {"  con  ", name_target::console, "con", ""},
        {"CON.DAT", name_target::console, "CON", ""},
        {"CONOUT$", name_target::standard_output, "CONOUT$", ""},
        // A last dot with nothing after it is no extension.
        {"conout$.", name_target::standard_output, "conout$", ""},
        {"CONIN$", name_target::standard_input, "CONIN$", ""},
        {"User", name_target::standard_output, "User", ""},
        {"ERR", name_target::standard_error, "ERR", ""},
        {"NUL", name_target::device, "NUL", "/dev/null"},
        {"nul.txt", name_target::device, "nul", "/dev/null"},
        {"com1", name_target::missing_device, "COM1", ""},
        {"AUX.X", name_target::missing_device, "COM1", ""},
        {"LINE", name_target::missing_device, "COM1", ""},
        {"prn.txt", name_target::missing_device, "prn", ""},
        {"Com4", name_target::missing_device, "Com4", ""},
        {"LPT3", name_target::missing_device, "LPT3", ""},
    };
    for (const name_case& c : cases)
        expect_resolves(c);
}

TEST_F(FileNames, WordsThatNameOrdinaryFiles) {
    const char* names[] = {
        "CONOUT$.DAT", "CONIN$.x", "USER.1", "ERR.log", "LINE.dat", "LPT1.TXT",
        "CON.X.DAT", // only the part before the last dot counts
        "./CON",     // a folder part never matches
        "dir/NUL",     "CONX",     "CO",     ".CON",    "C0N",
        "CON\t", // the tab is part of the name
    };
    for (const char* name : names) {
        textio::resolved_name r = resolve_file_name(name);
        EXPECT_EQ(r.target, name_target::file) << name;
        EXPECT_EQ(r.name.rfind("/work/", 0), 0u) << name;
    }
}

// Names no file can have: the platform would end the name at a NUL, and a name whose line
// did not fit its field would be another name. Each is kept as typed for its report.
TEST_F(FileNames, BadNamesAreKeptAsTyped) {
    using namespace std::string_literals;
    const std::string mark(1, textio::line_too_long_mark);
    const name_case cases[] = {
        {"  nul2.out\0evil  "s, name_target::bad_name, "nul2.out\0evil"s, ""},
        {"\0CON"s, name_target::bad_name, "\0CON"s, ""},
        {"./abcd" + mark, name_target::bad_name, "./abcd", ""},
        {"CON" + mark, name_target::bad_name, "CON", ""},
        {"abc   " + mark, name_target::bad_name, "abc", ""},
        {"      " + mark, name_target::bad_name, "", ""},
        // A NUL at the end is padding, as in a field filled by C code.
        {"ok.dat\0"s, name_target::file, "/work/here/ok.dat", "/work/here/ok.dat"},
    };
    for (const name_case& c : cases)
        expect_resolves(c);
}

TEST_F(FileNames, AbsolutePathOverTheLimitLeavesTheNameAsTyped) {
    // "/work/here/" is 11 bytes; the absolute path fits while it is below the limit.
    std::string fits(platform::path_limit - 12, 'a');
    std::string over(platform::path_limit - 11, 'a');
    EXPECT_EQ(resolve_file_name(fits).path, "/work/here/" + fits);
    EXPECT_EQ(resolve_file_name(over).path, over);
    EXPECT_EQ(resolve_file_name(over).name, over);
}

TEST_F(FileNames, UnknownCurrentDirectoryLeavesTheNameAsTyped) {
    fake_directory = nullptr;
    EXPECT_EQ(resolve_file_name("a/./b").path, "a/./b");
    EXPECT_EQ(resolve_file_name("/x/../y").path, "/y");
}

} // namespace
