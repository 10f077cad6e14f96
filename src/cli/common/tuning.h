// Every tuning value of the command line's run, in one place, each with the benchmark of
// bench/README.md that justifies it. Rules rather than counts where the machine decides: the
// default threads follow the processors the run may use (thread_budget.h), the chunks in
// flight the workers.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace cli::tuning {

// Bytes asked of one read, and so the usual size of a chunk: 64 and 128 KiB were no faster
// ("The command line on large inputs", the peak that does not grow with the input).
inline constexpr std::size_t chunk_read_bytes = 256 * 1024;

// Chunks in flight: slots_per_worker for each worker and extra_slots more, so that every
// worker has one while others are read and written; 4 or 8 per worker were no faster (the
// same section).
inline constexpr std::size_t slots_per_worker = 2;
inline constexpr std::size_t extra_slots = 2;

// The most workers of a run, however many --threads asks for: the chunks in flight (some
// 1.2 MiB each) stay within about 150 MiB (the same section's 1.2 MiB a chunk).
inline constexpr unsigned most_workers = 64;

// The threads that have a role of their own beside the workers: the one that reads and the
// one that writes the lines in order. On more processors than shared_role_processors each
// takes one, so the default workers are the processors less these ("The fastest thread count
// again": 13 the fastest on 15 processors, a fourteenth sharing one with the reading or the
// writing thread); on fewer the roles share the workers' (4 threads the fastest on 4).
inline constexpr unsigned thread_roles = 2;
inline constexpr unsigned shared_role_processors = 4;

// The points the batches in flight may copy before a take waits for more centres: 2^21
// points, 32 MiB of x and y ("The command line on large inputs", -w 20001 at 56 MiB).
inline constexpr std::int64_t copied_points_budget = std::int64_t{1} << 21;

// The reading thread, once the slots are full, waits for this fraction of them to be free
// (1 / reader_wake_divisor, at least one), so that a write wakes it only now and then ("The
// job pool: wakes only when needed").
inline constexpr std::size_t reader_wake_divisor = 8;

// How long a worker out of a job looks for the next before it sleeps: longer was slower under
// the load of other processes (0.20 s for 10^7 points at 200 microseconds and 1 ms against
// 0.17 s at 50; "The job pool"): the spinning workers take their cores.
inline constexpr auto spin_time = std::chrono::microseconds(50);

// One chunk in flight (its text, its points, its batches with their windows and its lines),
// for each byte of its text, as measured with windows of 11 points and numbers of 4 or 5
// digits ("Default threads that follow the width"): 10 bytes a byte for one y column, 14 for
// 10 and 100, 16 for 1000, whatever the columns: a chunk of a wider file holds fewer lines.
inline constexpr std::size_t chunk_bytes_per_text_byte = 16;

// What one thread alone holds beside its chunk: the program, its pools and its rings, and
// for each y column its window and its names (the same section: 1.6 to 5.2 MB for 1 to 1000
// columns beside a chunk counted as above).
inline constexpr std::size_t one_thread_bytes = std::size_t{4} << 20;
inline constexpr std::size_t one_thread_bytes_per_column = std::size_t{1} << 10;

// Up to this many y columns the default threads are all the processors', each chunk read
// whole, however much more than one thread they hold (13 threads of one y column: 73 MB
// against 5.7 on 10^6 lines, 0.13 s against 0.71 on 10^7); wider, that room shrinks in proportion,
// down to what one thread holds (from about 100 columns), so that the default threads stay
// within twice one thread's peak (the same section).
inline constexpr std::size_t narrow_columns = 8;

// The shortest chunk the default threads take to share that room: 64 KiB and 80 bytes a y
// column (16 lines of numbers of 4 digits). 1000 columns read 64 KiB at a time took 1.25 s on
// 2 threads, against 1.06 s on one thread reading 256 KiB, and 0.74 s on 2 threads reading
// 96 KiB; 100 columns read 16 KiB at a time were slower on any threads than read 64 KiB (the
// same section).
inline constexpr std::size_t least_read_bytes = std::size_t{64} << 10;
inline constexpr std::size_t least_read_bytes_per_column = 80;

// Disk space reserved ahead of a new file's lines: none below space_ahead_start, then in
// steps that cost a call each space_ahead_step ("Space ahead of the output").
inline constexpr std::uint64_t space_ahead_start = std::uint64_t{4} << 20;
inline constexpr std::uint64_t space_ahead_step = std::uint64_t{64} << 20;

// How far ahead of its take at a chunk's end the row sequencer asks the memory for a series
// (its state) and for its points (read from that state): 10^4 keys' series are each a cache
// miss there. 8 and 4 took the take from 12.7% to 10.7% of the run's processor time on 2 x
// 10^6 lines of 10^4 keys ("The row sequencer at speed", bench/README.md).
inline constexpr std::size_t take_series_ahead = 8;
inline constexpr std::size_t take_points_ahead = 4;

} // namespace cli::tuning
