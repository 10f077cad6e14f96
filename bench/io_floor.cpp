// The input/output floor of a run: reads the whole input file and writes the same number of
// 50-byte lines to a new file, one write per line, as dydx does. Whatever dydx takes beyond
// this is the cost of its own work.
//
// Usage: io_floor INPUT OUTPUT LINES
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    int in = open(argv[1], O_RDONLY);
    int out = open(argv[2], O_RDWR | O_CREAT | O_EXCL, 0666);
    if (in < 0 || out < 0) return 1;
    char buffer[65536];
    while (read(in, buffer, sizeof buffer) > 0) {
    }
    char line[50];
    for (int i = 0; i < 48; ++i)
        line[i] = ' ';
    line[48] = '\r';
    line[49] = '\n';
    for (long n = std::atol(argv[3]); n > 0; --n)
        if (write(out, line, sizeof line) != sizeof line) return 1;
    close(in);
    return close(out) == 0 ? 0 : 1;
}
