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
// as measured with windows of 11 points ("Threads and wide files"): 1.1 MB for one or two y
// columns, and 1.2 kB to 2.2 kB more for each column, rounded up.
inline constexpr std::size_t chunk_bytes = std::size_t{5} << 18;
inline constexpr std::size_t chunk_bytes_per_column = std::size_t{3} << 10;

// What one thread alone holds beside its chunk: the program, its pools and its rings (the
// same section).
inline constexpr std::size_t one_thread_bytes = std::size_t{4} << 20;

// The chunks in flight that default threads may always hold: those of a narrow file (this
// many y columns) on all of them, which one thread's 4 MB would not allow (the same section:
// 35 MB for 13 threads).
inline constexpr std::size_t narrow_columns = 2;

// Disk space reserved ahead of a new file's lines: none below space_ahead_start, then in
// steps that cost a call each space_ahead_step ("Space ahead of the output").
inline constexpr std::uint64_t space_ahead_start = std::uint64_t{4} << 20;
inline constexpr std::uint64_t space_ahead_step = std::uint64_t{64} << 20;

} // namespace cli::tuning
