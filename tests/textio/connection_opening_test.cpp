// Opening connections: the report for each refusal, the access and locks asked for, the
// read-only mark, and the reserved names that connect standard streams.
#include "connection_scratch.h"
#include "textio/connection_opening.h"
#include "textio/record_writer.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

using namespace connection_test;
using textio::connect_file;
using textio::file_status;
using textio::find_connection;

// Report 30 comes both with and without the platform's text (EMFILE without, EIO with), so the
// number alone does not tell the rows apart and both fields are checked.
TEST(ReportForOpenRefusal, EachErrnoHasItsReport) {
    struct row {
        int error;
        std::uint16_t number;
        bool with_os_text;
    } rows[] = {
        {ENOENT, 29, false},     {ENOTDIR, 29, false},
        {EACCES, 9, false},      {EPERM, 9, false},
        {EROFS, 9, false},       {EISDIR, 9, false},
        {EEXIST, 10, false},     {ENAMETOOLONG, 43, false},
        {EINVAL, 43, false},     {ELOOP, 43, false},
        {ENXIO, 42, false},      {ENODEV, 42, false},
        {EMFILE, 30, false},     {ENFILE, 30, false},
        {EWOULDBLOCK, 30, true}, // a sharing conflict
        {EIO, 30, true},         {ENOSPC, 30, true},
    };
    for (const row& r : rows) {
        textio::refusal_report got = textio::report_for_open_refusal(r.error);
        EXPECT_EQ(got.number, r.number) << r.error;
        EXPECT_EQ(got.with_os_text, r.with_os_text) << r.error;
    }
}

using Opening = connection_fixture;

// F_GETFL also returns status flags such as O_APPEND, so the result is masked. O_RDONLY is 0 on
// Linux and cannot be tested as a bit, so callers compare the whole mode for equality.
int access_mode(int fd) {
    return ::fcntl(fd, F_GETFL) & O_ACCMODE;
}

TEST_F(Opening, InputIsReadOnlyAndSharedOutputIsExclusive) {
    std::string in = folder.make("in.dat", "1 2\n");
    connect_file(7, in, file_status::old_file);
    connect_file(8, folder / "out.dat", file_status::new_file);
    const textio::connection& input = *find_connection(7);
    const textio::connection& output = *find_connection(8);
    EXPECT_EQ(access_mode(input.stream), O_RDONLY);
    EXPECT_TRUE(input.read_only);
    EXPECT_EQ(access_mode(output.stream), O_RDWR);
    EXPECT_FALSE(output.read_only);

    // Another reader may share the input; a writer's lock, or any lock on the output, waits.
    int other_in = ::open(in.c_str(), O_RDONLY);
    // flock locks belong to the open file description, so these separate opens conflict with the
    // connections' locks even within one process. LOCK_NB turns what would be an endless wait into
    // a -1.
    int other_out = ::open((folder / "out.dat").c_str(), O_RDONLY);
    EXPECT_EQ(::flock(other_in, LOCK_SH | LOCK_NB), 0);
    EXPECT_EQ(::flock(other_in, LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(::flock(other_out, LOCK_SH | LOCK_NB), -1);
    ::close(other_in);
    ::close(other_out);
    EXPECT_EQ(contents(in), "1 2\n");
    // An empty string shows that the file exists with no bytes, since contents gives "(none)" for
    // a missing one.
    EXPECT_EQ(contents(folder / "out.dat"), "");
}

TEST_F(Opening, ReservedNamesConnectStreamsAndCreateNothing) {
    struct row {
        const char* name;
        textio::stream_kind kind;
        int read_fd;
        int write_fd;
    } rows[] = {
        {"CON", textio::stream_kind::console, 0, 1},
        {"con.dat", textio::stream_kind::console, 0, 1},
        {"CONIN$", textio::stream_kind::standard_stream, 0, 0},
        {"CONOUT$", textio::stream_kind::standard_stream, 1, 1},
        {"USER", textio::stream_kind::standard_stream, 1, 1},
        {"ERR", textio::stream_kind::standard_stream, 2, 2},
    };
    std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back at the end, before the
    // fixture removes the folder. The checks in between are EXPECTs, which do not leave the test
    // early.
    std::filesystem::current_path(folder.path()); // where a file would be created
    for (const row& r : rows) {
        connect_file(8, r.name, file_status::new_file);
        textio::connection& c = *find_connection(8);
        EXPECT_EQ(c.kind, r.kind) << r.name;
        EXPECT_EQ(textio::read_stream(c), r.read_fd) << r.name;
        EXPECT_EQ(textio::write_stream(c), r.write_fd) << r.name;
        // Each row connects the same number 8, so it is released before the next round.
        textio::release_connection(8);
    }
    EXPECT_GE(::fcntl(1, F_GETFD), 0) << "a standard stream is never closed";
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    std::filesystem::current_path(before);
}

TEST_F(Opening, NullDeviceIsOpenedAndClosed) {
    connect_file(8, "nul.dat", file_status::new_file);
    textio::connection& c = *find_connection(8);
    EXPECT_EQ(c.kind, textio::stream_kind::device);
    EXPECT_EQ(c.name, "nul");
    // The descriptor is copied out first, because it is needed after the release to show that the
    // device, unlike a standard stream, really was closed.
    int fd = textio::write_stream(c);
    EXPECT_EQ(::write(fd, "x\r\n", 3), 3);
    textio::release_connection(8);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
}

// The table of system calls holds plain function pointers, which carry no state, so the wrapper
// reads its count and error from these globals.
int refusals_left = 0;
int refused_error = 0;

// Refuses while the count lasts, then passes calls to the real open: with a count of 1 the first
// open fails and a second one succeeds.
int refusing_open(const char* path, int flags, mode_t mode) {
    if (refusals_left > 0) {
        --refusals_left;
        errno = refused_error;
        return -1;
    }
    return platform::real_syscalls.open(path, flags, mode);
}

// Both values are set anew on each call, so a count left over from an earlier test does no harm.
// The fixture's TearDown puts the real open back.
void refuse_opens(int count, int error) {
    refusals_left = count;
    refused_error = error;
    platform::sys.open = refusing_open;
}

TEST_F(Opening, DeniedOutputFallsBackToReadOnlyAndRefusesTheFirstWrite) {
    std::string out = folder / "out.dat";
    // Only the first open is refused, so the read-only retry goes through. The connection itself
    // succeeds, and report 47 comes only at the first write.
    refuse_opens(1, EACCES);
    connect_file(8, out, file_status::new_file);
    textio::connection& c = *find_connection(8);
    EXPECT_TRUE(c.read_only);
    EXPECT_EQ(access_mode(c.stream), O_RDONLY);
    EXPECT_EQ(contents(out), "");
    EXPECT_EXIT(textio::write_free_form(c, {"x"}), ::testing::ExitedWithCode(47),
                "^numrun: severe \\(47\\): write to READONLY file, unit 8, file " + as_regex(out) +
                    "\n");
}

TEST_F(Opening, WriteOnTheInputIsRefused) {
    std::string in = folder.make("in.dat", "1 2\n");
    connect_file(7, in, file_status::old_file);
    EXPECT_EXIT(textio::write_free_form(*find_connection(7), {"x"}), ::testing::ExitedWithCode(47),
                "^numrun: severe \\(47\\): write to READONLY file, unit 7, file " + as_regex(in));
}

TEST_F(Opening, RefusalsOfTheCatchAllKindShowThePlatformTextFirst) {
    std::string in = folder.make("in.dat");
    // One refusal is enough to end the run here: EIO brings no second attempt, which would have
    // succeeded and left the expected exit unmet.
    refuse_opens(1, EIO);
    EXPECT_EXIT(
        connect_file(7, in, file_status::old_file), ::testing::ExitedWithCode(30),
        "^numrun: Input/output error\nnumrun: severe \\(30\\): open failure, unit 7, file " +
            as_regex(in) + "\n");
}

TEST_F(Opening, BothAttemptsDeniedIsReport9) {
    std::string out = folder / "out.dat";
    // Two refusals cover the first open and the read-only retry. The count runs down in the death
    // test's child process, so in the parent it stays at 2.
    refuse_opens(2, EROFS);
    EXPECT_EXIT(connect_file(8, out, file_status::new_file), ::testing::ExitedWithCode(9),
                "^numrun: severe \\(9\\): permission to access file denied, unit 8, file " +
                    as_regex(out) + "\n");
}

} // namespace
