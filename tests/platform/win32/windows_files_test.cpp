// The Windows file services: the share modes of the opens, the kinds of the system's refusal
// codes, names through UTF-16, the full-path rule and the message texts.
#include "platform/files.h"
#include "platform/win32/exception_codes.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_api.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using platform::refusal_kind;

// A fresh folder of the system's temporary folder, removed with everything in it.
struct scratch_folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("dydx-test-" + std::to_string(GetCurrentProcessId()));
    scratch_folder() { std::filesystem::create_directories(path); }
    ~scratch_folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string file(const char* name) const { return (path / name).string(); }
};

TEST(WindowsFiles, OutputIsNewAndKeepsWritersOut) {
    scratch_folder folder;
    std::string out = folder.file("out.dat");
    platform::open_outcome created = platform::create_new(out.c_str(), true);
    ASSERT_GE(created.fd, 3);
    EXPECT_EQ(platform::write_bytes(created.fd, "1 2\r\n", 5), 0);

    // A second creation finds the name taken. While it is written, the tool's own opens are
    // refused for sharing, even for reading (they keep writers out, and one is in); a reader
    // that lets writers in may read it.
    platform::open_outcome again = platform::create_new(out.c_str(), true);
    EXPECT_EQ(again.fd, -1);
    EXPECT_EQ(platform::classify_refusal(again.error), refusal_kind::exists);
    for (bool writable : {true, false}) {
        platform::open_outcome other = platform::open_existing(out.c_str(), writable);
        EXPECT_EQ(other.error, ERROR_SHARING_VIOLATION);
        EXPECT_EQ(platform::classify_refusal(other.error), refusal_kind::other);
    }
    HANDLE reader =
        CreateFileW(platform::to_wide(out)->c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    char bytes[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(reader, bytes, sizeof bytes, &got, nullptr));
    EXPECT_EQ(std::string(bytes, got), "1 2\r\n");
    CloseHandle(reader);

    EXPECT_EQ(platform::cut_back(created.fd, 2), 0);
    EXPECT_EQ(platform::close_file(created.fd), 0);
    EXPECT_EQ(std::filesystem::file_size(out), 3u);
    EXPECT_NE(platform::close_file(created.fd), 0); // the number is free again
}

TEST(WindowsFiles, RefusalKinds) {
    struct row {
        DWORD code;
        refusal_kind kind;
    } rows[] = {
        {ERROR_FILE_NOT_FOUND, refusal_kind::not_found},
        {ERROR_PATH_NOT_FOUND, refusal_kind::not_found},
        {ERROR_ACCESS_DENIED, refusal_kind::denied},
        {ERROR_WRITE_PROTECT, refusal_kind::denied},
        {ERROR_FILE_EXISTS, refusal_kind::exists},
        {ERROR_INVALID_NAME, refusal_kind::bad_name},
        {ERROR_FILENAME_EXCED_RANGE, refusal_kind::bad_name},
        {ERROR_INVALID_DRIVE, refusal_kind::no_device},
        {ERROR_TOO_MANY_OPEN_FILES, refusal_kind::too_many_files},
        {ERROR_BROKEN_PIPE, refusal_kind::broken_pipe},
        {ERROR_SHARING_VIOLATION, refusal_kind::other},
        {ERROR_DISK_FULL, refusal_kind::other},
    };
    for (const row& r : rows)
        EXPECT_EQ(platform::classify_refusal(static_cast<int>(r.code)), r.kind) << r.code;
}

TEST(WindowsFiles, MissingFilesAndFolders) {
    scratch_folder folder;
    const std::string names[] = {folder.file("gone.dat"), folder.file("gone\\in.dat"), ""};
    for (const std::string& name : names)
        EXPECT_EQ(platform::classify_refusal(platform::open_existing(name.c_str(), false).error),
                  refusal_kind::not_found)
            << name;
    // A name that is no UTF-8 cannot be a Windows name.
    EXPECT_EQ(platform::open_existing("bad\xff.dat", false).error, ERROR_INVALID_NAME);
}

TEST(WindowsFiles, NamesThroughUtf16) {
    scratch_folder folder;
    std::string name = folder.file("gr\xc3\xbc\xc3\x9f \xe2\x82\xac.dat"); // "gruss euro" accented
    platform::open_outcome created = platform::create_new(name.c_str(), true);
    ASSERT_GE(created.fd, 3);
    platform::close_file(created.fd);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(name)));
    EXPECT_EQ(platform::to_utf8(*platform::to_wide(name)), name);
}

TEST(WindowsFiles, FullPathsFolderPartsAndDevices) {
    std::string here = platform::current_directory();
    ASSERT_FALSE(here.empty());
    std::string base = here.ends_with('\\') ? here : here + "\\";
    EXPECT_EQ(platform::absolute_path("a\\..\\b.dat"), base + "b.dat");
    EXPECT_EQ(platform::absolute_path("a/./b.dat"), base + "a\\b.dat");
    EXPECT_TRUE(platform::has_folder_part("c:x"));
    EXPECT_TRUE(platform::has_folder_part("a/b"));
    EXPECT_FALSE(platform::has_folder_part("NUL.txt"));

    platform::open_outcome null =
        platform::open_existing(platform::device_path("NUL").c_str(), true);
    ASSERT_GE(null.fd, 3);
    EXPECT_EQ(platform::write_bytes(null.fd, "gone\r\n", 6), 0);
    EXPECT_EQ(platform::close_file(null.fd), 0);
}

TEST(WindowsFiles, MessageTextsAreOneLine) {
    std::string text = platform::error_text(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    EXPECT_FALSE(text.ends_with(' '));
    EXPECT_EQ(platform::error_text(0x2FFFFFFF), ""); // no text for a code the system lacks
}

TEST(WindowsExceptions, EachCodeHasItsKind) {
    // The codes as Windows documents them, written out, so that a wrong constant in the
    // mapping shows.
    using k = platform::exception_kind;
    struct row {
        unsigned long code;
        k kind;
    } rows[] = {
        {0xC0000005, k::access_violation},
        {0x80000002, k::datatype_misalignment},
        {0x80000003, k::breakpoint},
        {0x80000004, k::single_step},
        {0xC000008C, k::array_bounds_exceeded},
        {0xC000008D, k::denormal_operand},
        {0xC0000092, k::float_stack_check},
        {0xC0000094, k::integer_divide_by_zero},
        {0xC0000095, k::integer_overflow},
        {0xC0000096, k::privileged_instruction},
        {0xC0000006, k::in_page_error},
        {0xC000001D, k::illegal_instruction},
        {0xC0000025, k::noncontinuable_exception},
        {0xC00000FD, k::stack_overflow},
        {0xC0000026, k::invalid_disposition},
    };
    for (const row& r : rows) {
        platform::exception_info info = platform::classify_exception(r.code, 0x1234);
        EXPECT_EQ(info.kind, r.kind) << std::hex << r.code;
        EXPECT_EQ(info.fault_pc, 0x1234u);
    }
    // A floating-point trap (masked for the whole run) and any other code fall to the catch-all
    // with their code.
    for (unsigned long code : {0xC000008Eul, 0xE0000001ul}) {
        platform::exception_info info = platform::classify_exception(code, 0);
        EXPECT_EQ(info.kind, k::other);
        EXPECT_EQ(static_cast<unsigned long>(info.code), code);
    }
}

} // namespace
