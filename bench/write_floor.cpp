// The writing floor of a large run on one thread: BYTES written to a new file in the blocks
// of dydx's chunks (1.8 MB, from a ring of 22 buffers, so that the bytes come from memory
// rather than a cache, as a worker's lines do), either as they come or into space reserved
// 64 MiB ahead as dydx reserves it for a new file (bench/README.md, "Space ahead of the output").
//
// Usage: write_floor OUTPUT BYTES plain|reserved   (POSIX only)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::uint64_t total = std::strtoull(argv[2], nullptr, 10);
    const bool reserved = std::strcmp(argv[3], "reserved") == 0;
    constexpr std::size_t block = 1800 * 1024, ring = 22;
    constexpr std::uint64_t step = std::uint64_t{64} << 20;
    std::vector<std::vector<char>> buffers(ring, std::vector<char>(block, ' '));
    const auto start = std::chrono::steady_clock::now();
    int out = open(argv[1], O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (out < 0) return 1;
    std::uint64_t written = 0, reserved_end = 0;
    for (std::size_t k = 0; written < total; ++k) {
        const std::size_t bytes =
            static_cast<std::size_t>(std::min<std::uint64_t>(block, total - written));
        if (reserved && written + bytes + step / 2 > reserved_end) {
            if (fallocate(out, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(reserved_end),
                          static_cast<off_t>(written + bytes + step - reserved_end)) != 0)
                return 1;
            reserved_end = written + bytes + step;
        }
        if (write(out, buffers[k % ring].data(), bytes) != static_cast<ssize_t>(bytes)) return 1;
        written += bytes;
    }
    if (reserved && ftruncate(out, static_cast<off_t>(written)) != 0) return 1;
    if (close(out) != 0) return 1;
    std::printf("%s %.3f s\n", argv[3],
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
