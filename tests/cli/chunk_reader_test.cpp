// Reading chunks of whole lines: the chunks put back together are the file, each but the last
// ends at a line end, and a slot used again keeps its buffer (one allocation, never moved).
#include "cli/input/chunk_reader.h"

#include "platform/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(ChunkReader, WholeLinesInOneBufferPerSlot) {
    // Lines of 1 to 700 bytes, so that reads of 4096 bytes leave carries of every length.
    std::string content;
    for (int i = 0; i < 20000; ++i)
        content += std::string(static_cast<std::size_t>(i * 37 % 700), 'a' + i % 26) + "\n";
    content += "no line end";
    const std::string path = testing::TempDir() + "chunk_reader_test.txt";
    std::ofstream(path, std::ios::binary) << content;
    platform::open_outcome opened = platform::open_for_reading(path.c_str());
    ASSERT_GE(opened.fd, 0);

    cli::chunk_reader reader(opened.fd, 4096);
    cli::chunk_text slots[3];
    const char* buffers[3] = {};
    std::string joined;
    bool last = false;
    for (int chunk = 0; !last; ++chunk) {
        cli::chunk_text& text = slots[chunk % 3];
        ASSERT_EQ(reader.next(text, last), 0);
        std::string bytes(text.bytes.data(), text.size);
        if (!last) {
            ASSERT_EQ(bytes.back(), '\n') << chunk;
        }
        joined += bytes;
        if (chunk >= 3) {
            EXPECT_EQ(text.bytes.data(), buffers[chunk % 3]) << chunk;
        }
        buffers[chunk % 3] = text.bytes.data();
    }
    platform::close_file(opened.fd);
    std::remove(path.c_str());
    EXPECT_EQ(joined, content);
}

} // namespace
