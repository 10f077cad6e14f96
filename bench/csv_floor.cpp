// The floor of a csv run on one thread: reads the input file in 1 MiB reads, converts both
// numbers of each "x y" line with std::from_chars, writes them back with std::to_chars
// (shortest) as "x,y" lines, and writes the output in 1 MiB blocks to a new file. No checks
// of the text beyond what from_chars does, no fit: whatever `dydx --format csv --threads 1`
// takes beyond this is its own work (the strict checks, the layout, the fit, the ordering).
//
// Usage: csv_floor INPUT OUTPUT
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t block = std::size_t{1} << 20;

bool write_all(int fd, const char* at, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = write(fd, at, size);
        if (wrote <= 0) return false;
        at += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// Converts the whole lines of [at, end) into `out` from `used`; returns the start of the
// part line left, and sets `used` to the end of what was written.
const char* convert(const char* at, const char* end, std::vector<char>& out, std::size_t& used,
                    int fd, bool& failed) {
    for (;;) {
        const char* line_end = static_cast<const char*>(std::memchr(at, '\n', end - at));
        if (!line_end) return at;
        double x = 0, y = 0;
        const char* stop = std::from_chars(at, line_end, x).ptr;
        while (stop < line_end && (*stop == ' ' || *stop == '\t'))
            ++stop;
        std::from_chars(stop, line_end, y);
        // Room for two shortest doubles (24 bytes each), the comma and the line end.
        if (out.size() - used < 64) {
            failed = failed || !write_all(fd, out.data(), used);
            used = 0;
        }
        char* text = out.data() + used;
        text = std::to_chars(text, text + 24, x).ptr;
        *text++ = ',';
        text = std::to_chars(text, text + 24, y).ptr;
        *text++ = '\n';
        used = static_cast<std::size_t>(text - out.data());
        at = line_end + 1;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int in = open(argv[1], O_RDONLY);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (in < 0 || out < 0) return 1;
    std::vector<char> input(2 * block), output(block);
    std::size_t held = 0, used = 0;
    bool failed = false;
    for (;;) {
        const ssize_t got = read(in, input.data() + held, input.size() - held);
        if (got < 0) return 1;
        if (got == 0) break;
        held += static_cast<std::size_t>(got);
        const char* rest = convert(input.data(), input.data() + held, output, used, out, failed);
        held = static_cast<std::size_t>(input.data() + held - rest);
        std::memmove(input.data(), rest, held);
        if (input.size() - held < block) input.resize(held + block); // a line longer than a read
    }
    failed = failed || !write_all(out, output.data(), used);
    close(in);
    return close(out) == 0 && !failed ? 0 : 1;
}
