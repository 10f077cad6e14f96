// The free-form record writer: the layouts of its lines, one platform write per line, the
// read-ahead given back before writing, and the reports of a refused or read-only write.
#include "textio/record_writer.h"

#include "platform/posix/syscall_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using textio::item;

// Every write call the platform sees on the scratch file, with the connection's busy mark at
// that moment.
struct write_call {
    std::string bytes;
    bool busy;
};
std::vector<write_call>* recorded = nullptr;
const textio::connection* watched = nullptr;

ssize_t recording_write(int fd, const void* buffer, size_t count) {
    if (fd == watched->stream)
        recorded->push_back({{static_cast<const char*>(buffer), count}, watched->busy.load()});
    return platform::real_syscalls.write(fd, buffer, count);
}

// A connection to a temporary file, its platform writes recorded one by one.
class WriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        file_ = std::tmpfile();
        ASSERT_NE(file_, nullptr);
        out_.number = 8;
        out_.name = "/scratch/out.dat";
        out_.stream = fileno(file_);
        out_.kind = textio::stream_kind::file;
        recorded = &calls_;
        watched = &out_;
        platform::sys.write = recording_write;
    }
    void TearDown() override {
        platform::sys = platform::real_syscalls;
        std::fclose(file_);
    }

    std::string file_bytes() {
        std::string bytes(4096, '\0');
        ssize_t n = pread(out_.stream, bytes.data(), bytes.size(), 0);
        bytes.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
        return bytes;
    }

    std::FILE* file_ = nullptr;
    textio::connection out_;
    std::vector<write_call> calls_;
};

item text(const std::string& s) {
    return item(std::string_view(s));
}
std::string line(const std::string& text) {
    return text + "\r\n";
}
std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

struct layout_case {
    const char* what;
    std::vector<item> items;
    std::vector<std::string> lines; // one per platform write, CR LF included
};

TEST_F(WriterTest, Layouts) {
    const std::string t79(79, 'a'), t80(80, 'b'), t200(200, 'c'), t50(50, 'd');
    const std::string t29(29, 'e'), t30(30, 'f'), t67(67, 'h'), t70(70, 'g');
    const std::string one = "   1.00000000000000     ";
    const std::string two = "   2.00000000000000     ";
    const std::string zero = "  0.000000000000000E+000";
    const std::string count = " Number of points in the input file =";
    const layout_case cases[] = {
        {"empty list", {}, {line(" ")}},
        {"empty text", {""}, {line(" ")}},
        {"text of 79", {text(t79)}, {line(" " + t79)}},
        {"text of 80", {text(t80)}, {line(" " + t80.substr(0, 79)), line(" b")}},
        {"text of 200",
         {text(t200)},
         {line(" " + t200.substr(0, 79)), line(" " + t200.substr(0, 79)),
          line(" " + t200.substr(0, 42))}},
        {"texts side by side", {"ab", "cd"}, {line(" abcd")}},
        {"text after an integer", {std::int32_t{5}, "abc"}, {line(blanks(11) + "5abc")}},
        // 1 + 50 + 29 fills the line exactly; one more character moves the text on.
        {"text filling the room", {text(t50), text(t29)}, {line(" " + t50 + t29)}},
        {"text beyond the room", {text(t50), text(t30)}, {line(" " + t50), line(" " + t30)}},
        {"text after a full line", {text(t79), "z"}, {line(" " + t79), line(" z")}},
        // 1 + 67 leaves room for exactly one integer field.
        {"integer filling the room",
         {text(t67), std::int32_t{1}},
         {line(" " + t67 + blanks(11) + "1")}},
        {"integer after a text",
         {text(t70), std::int32_t{1}},
         {line(" " + t70), line(blanks(11) + "1")}},
        // After a split text the rest of the line takes numbers.
        {"integer after a split text",
         {text(t80), std::int32_t{-7}},
         {line(" " + t80.substr(0, 79)), line(" b" + blanks(10) + "-7")}},
        {"four doubles", {1.0, 2.0, 1.0, 2.0}, {line(one + two + one), line(two)}},
        {"extreme integers",
         {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
          std::int32_t{0}, std::int32_t{-1}},
         {line(" -2147483648  2147483647" + blanks(11) + "0" + blanks(10) + "-1")}},
        {"seven integers",
         {std::int32_t{1}, std::int32_t{2}, std::int32_t{3}, std::int32_t{4}, std::int32_t{5},
          std::int32_t{6}, std::int32_t{7}},
         {line(blanks(11) + "1" + blanks(11) + "2" + blanks(11) + "3" + blanks(11) + "4" +
               blanks(11) + "5" + blanks(11) + "6"),
          line(blanks(11) + "7")}},
        {"first prompt",
         {" Enter the number of points for diff. (2,4,6..)"},
         {line("  Enter the number of points for diff. (2,4,6..)")}},
        {"second prompt",
         {" Enter INPUT FileName (----.dat)"},
         {line("  Enter INPUT FileName (----.dat)")}},
        {"third prompt",
         {" Enter OUTPUT FileName (----.dat)"},
         {line("  Enter OUTPUT FileName (----.dat)")}},
        {"count line 0",
         {text(count), std::int32_t{0}},
         {line("  Number of points in the input file =" + blanks(11) + "0")}},
        {"count line 7",
         {text(count), std::int32_t{7}},
         {line("  Number of points in the input file =" + blanks(11) + "7")}},
        {"count line 20000",
         {text(count), std::int32_t{20000}},
         {line("  Number of points in the input file =" + blanks(7) + "20000")}},
        {"output line", {1.0, 0.0}, {line(one + zero)}},
        // A number then a text that starts the next line: the text gets its blank.
        {"double then long text", {1.0, text(t79)}, {line(one), line(" " + t79)}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        textio::write_free_form(out_, c.items);
        std::vector<std::string> written;
        for (const auto& call : calls_) {
            written.push_back(call.bytes);
            EXPECT_TRUE(call.busy) << c.what;
        }
        EXPECT_EQ(written, c.lines) << c.what;
        EXPECT_FALSE(out_.busy.load()) << c.what;
    }
}

// Bytes the reader took beyond its current record are given back, so the line overwrites
// them instead of landing after them.
TEST_F(WriterTest, GivesBackReadAheadBytes) {
    ASSERT_EQ(write(out_.stream, "a\nb\nc\n", 6), 6);
    auto& r = out_.records;
    r.buffer.assign({'a', '\n', 'b', '\n', 'c', '\n'});
    r.record_end = 1;
    r.kept_begin = 2;
    r.kept_end = 6;
    r.has_record = true;
    textio::write_free_form(out_, {"x"});
    EXPECT_EQ(file_bytes(), "a\n x\r\n");
    EXPECT_EQ(r.kept_begin, r.kept_end);
}

// Lets the first write on the scratch file through and refuses the rest; the report itself
// still reaches standard error.
ssize_t refuse_after_one_write(int fd, const void* buffer, size_t count) {
    static int calls = 0;
    if (fd == watched->stream && ++calls > 1) {
        errno = ENOSPC;
        return -1;
    }
    return platform::real_syscalls.write(fd, buffer, count);
}

TEST_F(WriterTest, RefusedWriteEndsTheRunWithReport38) {
    EXPECT_EXIT(
        {
            platform::sys.write = refuse_after_one_write;
            textio::write_free_form(out_, {1.0, 2.0, 1.0, 2.0});
        },
        ::testing::ExitedWithCode(38),
        "^numrun: No space left on device\nnumrun: severe \\(38\\): error during write, unit "
        "8, file /scratch/out.dat\n");
}

TEST_F(WriterTest, ReadOnlyConnectionEndsTheRunWithReport47) {
    out_.read_only = true;
    EXPECT_EXIT(textio::write_free_form(out_, {"text"}), ::testing::ExitedWithCode(47),
                "^numrun: severe \\(47\\): write to READONLY file, unit 8, file "
                "/scratch/out.dat\n");
    EXPECT_EQ(file_bytes(), "");
}

} // namespace
