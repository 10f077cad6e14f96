// The progress line: one line of standard error redrawn with a carriage return.
#include "cli/output/progress.h"

#include "platform/files.h"

#include <atomic>
#include <chrono>
#include <cstdio>

namespace cli {

namespace {

using clock = std::chrono::steady_clock;

bool enabled = false;           // set once, before the input is read
clock::time_point started;      // when the run began
clock::time_point next_drawing; // not before this
std::atomic<bool> drawn{false}; // a line stands on the terminal

constexpr auto first_delay = std::chrono::seconds(1);
constexpr auto redraw_interval = std::chrono::milliseconds(250);

void put(const char* text, int length) {
    if (length > 0)
        platform::write_bytes(platform::standard_error, text, static_cast<std::size_t>(length));
}

} // namespace

void start_progress(bool on) {
    enabled = on;
    started = clock::now();
    next_drawing = started + first_delay;
}

void show_progress(std::int64_t points) {
    if (!enabled) return;
    clock::time_point now = clock::now();
    if (now < next_drawing) return;
    next_drawing = now + redraw_interval;
    double seconds = std::chrono::duration<double>(now - started).count();
    char line[96];
    // \r to the line's start, ESC [ K erases what a longer line left.
    int length = std::snprintf(line, sizeof line, "\rdydx: %lld points read, %.3g points/s\x1b[K",
                               static_cast<long long>(points), points / seconds);
    put(line, length);
    drawn = true;
}

void clear_progress() {
    if (drawn.exchange(false)) put("\r\x1b[K", 4);
}

} // namespace cli
