// The streaming run: the wiring of its parts (ARCHITECTURE.md, "The command line's run"). A
// reading thread takes chunks from the chunk source (chunk_source.h: read, layout); the
// workers parse them, and the worker that parses the next chunk in order sequences it and
// the parsed ones after it (chunk_sequencer.h: the rings or the rows, the centres ready);
// the estimation step (estimate_rows.h) and the printer (output/printer.h) run on the
// workers; the calling thread only writes, in order (ordered_writer.h), asleep until the
// next chunk's lines are done. A slot carries one chunk through all of it, and only a fixed
// number of them exist (common/tuning.h), so at most that many chunks are in flight. With
// one thread, the calling thread does it all.
#include "cli/pipeline.h"

#include "cli/chunk_sequencer.h"
#include "cli/chunk_source.h"
#include "cli/column_names.h"
#include "cli/estimate_rows.h"
#include "cli/job_pool.h"
#include "cli/ordered_writer.h"
#include "cli/output/printer.h"
#include "cli/output/progress.h"
#include "cli/run_notes.h"
#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace cli {

namespace {

enum class stage { free, parsing, parsed, formatting, formatted };

// The chunk as the source gives it, then what the sequencer, the estimation step and the
// printer make of it.
struct slot : sequenced_chunk {
    std::atomic<stage> now{stage::free};
    std::uint64_t sequence = 0;      // the chunk's place in the input
    std::int64_t points_through = 0; // the points sequenced up to this chunk's end
    estimate_scratch scratch;
    row_batch rows; // the estimates of the batches or of the plan
    std::vector<char> out;
    std::size_t out_size = 0;
};

// Workers for `threads`: none for one (everything on the calling thread), at most
// tuning::most_workers however many threads are asked for.
unsigned worker_count(unsigned threads) {
    return threads <= 1 ? 0 : std::min(threads, tuning::most_workers);
}

// Chunks in flight for `workers` threads (tuning.h).
std::size_t slot_count(unsigned workers) {
    return workers == 0
               ? 1
               : tuning::slots_per_worker * static_cast<std::size_t>(workers) + tuning::extra_slots;
}

class stream_run {
  public:
    // The options and the ends are copies: a failed run is left standing with its reading
    // thread (see run_pipeline), which must find them still there.
    stream_run(const options& chosen, unsigned threads, const stream_ends& ends,
               std::size_t read_bytes, const series_windows* windows)
        : chosen_(chosen), ends_(ends), source_(chosen_, ends_, read_bytes),
          sequencer_(chosen_, ends_.input_name, copied_in_flight_, windows),
          slots_(slot_count(worker_count(threads))), pool_(worker_count(threads)) {}

    ~stream_run() {
        if (reader_thread_.joinable()) reader_thread_.join();
    }

    // True while the reading thread may still be in a read, which nothing can cut short.
    bool reading() const { return reader_thread_.joinable() && !reader_done_.load(); }

    run_outcome run() {
        with_workers_ = pool_.workers() > 0;
        return with_workers_ ? run_with_workers() : run_alone();
    }

  private:
    slot& at(std::uint64_t sequence) { return slots_[sequence % slots_.size()]; }

    // One thread: each step in turn, the reads between them.
    run_outcome run_alone() {
        for (;;) {
            std::uint64_t seen = pool_.finished();
            if (pool_.out_of_memory()) return out_of_memory();
            bool moved = false;
            while (at(next_write_).now.load() == stage::formatted) {
                if (std::optional<run_outcome> end = write_slot(at(next_write_))) return *end;
                moved = true;
            }
            const std::uint64_t from = next_sequence_.load();
            sequence_ready();
            for (std::uint64_t k = from; k < next_sequence_.load(); ++k) {
                pool_.submit([this, &s = at(k)] { format(s); });
                moved = true;
            }
            if (!input_ended_ && at(next_read_).now.load() == stage::free) {
                read_next();
                moved = true;
            }
            if (!moved) pool_.wait_past(seen);
        }
    }

    // With workers, a thread of its own reads, so that a read that waits for a slow pipe
    // holds up no line that is ready (without, this thread reads between its writes); the
    // workers parse, sequence and format, and this thread writes.
    run_outcome run_with_workers() {
        start_reader();
        for (;;) {
            if (!reader_thread_.joinable()) read_free_slots();
            slot& s = at(next_write_);
            if (!wait_formatted(s)) return out_of_memory();
            std::optional<run_outcome> end = gathers(s) ? write_formatted() : write_slot(s);
            if (end) return *end;
        }
    }

    // A slot of lines alone, after the header: it and the formatted ones after it go in one
    // write (see platform::write_gathered).
    bool gathers(const slot& s) const { return header_written_ && !s.last && !s.failure; }

    std::optional<run_outcome> write_formatted() {
        std::string_view parts[platform::gathered_parts];
        std::size_t count = 0;
        const std::size_t most = std::min(std::size(parts), slots_.size()); // each slot once
        for (std::uint64_t k = next_write_;
             count < most && at(k).now.load() == stage::formatted && gathers(at(k)); ++k, ++count)
            parts[count] = std::string_view(at(k).out.data(), at(k).out_size);
        if (std::optional<run_outcome> end = writer_.write({parts, count})) return end;
        for (std::size_t k = 0; k < count; ++k) {
            tally_.lines_written = tally_.lines_written || !parts[k].empty();
            tally_.unsettled += at(next_write_).rows.unsettled;
            free_slot(at(next_write_));
        }
        return std::nullopt;
    }

    // Without a reading thread: reads into the free slots until the next to write is ready.
    void read_free_slots() {
        while (!input_ended_ && at(next_read_).now.load() == stage::free &&
               at(next_write_).now.load() != stage::formatted)
            read_next();
    }

    // Asleep until the slot is formatted (its format wakes this thread only when it waits for
    // that slot); false when the run ran out of memory.
    bool wait_formatted(const slot& s) {
        if (s.now.load() != stage::formatted && !out_of_memory_.load()) {
            std::unique_lock guard(formatted_lock_);
            writer_waits_for_.store(next_write_);
            formatted_.wait(
                guard, [&] { return s.now.load() == stage::formatted || out_of_memory_.load(); });
            writer_waits_for_.store(no_chunk);
        }
        return !out_of_memory_.load() && !pool_.out_of_memory();
    }

    // A job or the reading thread ran out of memory: the run ends so.
    void note_out_of_memory() {
        out_of_memory_.store(true);
        { std::lock_guard guard(formatted_lock_); }
        formatted_.notify_one();
    }

    // Runs a worker's job; std::bad_alloc ends the run (see note_out_of_memory).
    template <class Job>
    void guarded(Job&& job) {
        try {
            job();
        } catch (const std::bad_alloc&) {
            note_out_of_memory();
        }
    }

    // The header comes before the first line, or alone at the end of a run without one; a
    // run that fails before any line has none.
    std::optional<run_outcome> write_lines(const slot& s) {
        std::string_view lines(s.out.data(), s.out_size);
        if (!header_written_ && (!lines.empty() || (s.last && !s.failure))) {
            header_written_ = true;
            if (!printer_) start_printer(s);
            if (std::optional<run_outcome> end = writer_.write(header_)) return end;
        }
        tally_.lines_written = tally_.lines_written || !lines.empty();
        return writer_.write(lines);
    }

    // The end of a run that went through: its closing note, if any (run_notes.h).
    run_outcome finished() {
        if (chosen_.quiet) return {};
        tally_.points = sequencer_.points();
        const std::string note = closing_note(tally_, chosen_);
        return {0, note.empty() ? "" : ends_.input_name + ": " + note, false};
    }

    // Writes the next slot, formatted, and frees it; the outcome once the last is written, or
    // at the first failure.
    std::optional<run_outcome> write_slot(slot& s) {
        if (std::optional<run_outcome> end = write_lines(s)) return end;
        tally_.unsettled += s.rows.unsettled;
        if (s.failure) return run_outcome{s.failure->status, s.failure->message, false};
        if (s.last) {
            if (std::optional<run_outcome> end = writer_.write(printer_->finish())) return end;
            return finished();
        }
        free_slot(s);
        return std::nullopt;
    }

    // The next slot written: free for the reading thread.
    void free_slot(slot& s) {
        copied_in_flight_.fetch_sub(s.copied_points);
        const std::int64_t points = s.points_through;
        s.now.store(stage::free);
        // The reading thread is woken only when it waits for this slot (see read_until_the_end).
        if (reader_waits_for_.load() == next_write_ + slots_.size()) {
            { std::lock_guard guard(free_lock_); }
            free_slot_.notify_one();
        }
        ++next_write_;
        show_progress(points);
    }

    // A worker's parse is done: while the next chunk to sequence is parsed, the worker that
    // holds the token sequences it and those after it; one whose chunk is not next leaves it
    // to that worker. A worker lets the token go before it looks once more, so that a parse
    // done meanwhile, which found the token taken, is not left behind. It formats the last
    // chunk it sequenced and hands the others to the pool.
    void sequence_parsed() {
        for (;;) {
            if (sequencing_.exchange(true)) return;
            const std::uint64_t from = next_sequence_.load();
            sequence_ready();
            const std::uint64_t to = next_sequence_.load();
            sequencing_.store(false);
            const bool more = next_parsed();
            for (std::uint64_t k = from; k < to; ++k) {
                slot& s = at(k);
                if (more || k + 1 < to)
                    pool_.submit([this, &s] { guarded([&] { format(s); }); });
                else
                    format(s);
            }
            if (!more) return;
        }
    }

    bool next_parsed() {
        return !sequence_ended_.load() && at(next_sequence_.load()).now.load() == stage::parsed;
    }

    // Pushes the parsed slots' points into the rings in order and takes the centres that are
    // ready, for the format jobs; with workers, only the token's holder.
    void sequence_ready() {
        while (next_parsed()) {
            slot& s = at(next_sequence_.load());
            tally_.missing_x += s.parsed.missing_x;
            tally_.missing_y += s.parsed.missing_y;
            tally_.missing_key += s.parsed.missing_key;
            sequencer_.sequence(s);
            s.points_through = sequencer_.points();
            const bool ends = s.last || s.failure;
            if (ends) sequence_ended_.store(true);
            if (ends) stop_reading();
            s.now.store(stage::formatting);
            next_sequence_.fetch_add(1);
        }
    }

    // The printer of the settled format and its header, once x is known: before any chunk
    // with lines is parsed, so that their format jobs find it (or at the end of a run with
    // no point, for its header alone).
    void start_printer(const slot& s) {
        printer_ = make_printer(s.style.format);
        line_names names{{}, estimate_names(chosen_.fit, y_labels(s.layout))};
        if (chosen_.group) names.key = key_name(s.layout);
        header_ = printer_->begin(names, s.style);
    }

    // The key column's name in the header line.
    std::string key_name(const input_layout& layout) const {
        if (layout.group_column) return layout.group_name;
        return chosen_.group && !chosen_.group->name.empty() ? chosen_.group->name : "group";
    }

    // After a fault no chunk beyond it is wanted: the reading thread stops at its next slot.
    void stop_reading() {
        {
            std::lock_guard guard(free_lock_);
            input_ended_ = true;
        }
        free_slot_.notify_one();
    }

    // The writer is woken only when it waits for this slot.
    void format(slot& s) {
        const unsigned fit_threads = std::max(1u, pool_.workers());
        if (s.by_rows)
            estimate_plan(s.plan, s.rows, s.scratch, fit_threads);
        else
            estimate_rings(s.batches, s.rows, fit_threads);
        // A chunk with lines comes after the one that started the printer (read_chunk).
        s.out_size = s.rows.lines() == 0 ? 0 : printer_->lines(s.rows, s.style, s.out);
        const std::uint64_t sequence = s.sequence;
        s.now.store(stage::formatted);
        if (writer_waits_for_.load() != sequence) return;
        { std::lock_guard guard(formatted_lock_); }
        formatted_.notify_one();
    }

    // Without a thread of its own (the system gave none), the reads come between the steps.
    void start_reader() {
        try {
            reader_thread_ = std::thread([this] { read_all(); });
        } catch (const std::system_error&) {
        }
    }

    // The reading thread: each chunk into the next slot once it is free, until the end.
    void read_all() {
        try {
            read_until_the_end();
        } catch (const std::bad_alloc&) {
            note_out_of_memory();
        }
        reader_done_ = true;
    }

    // Once the slots are full, it waits for a few to be free (they are freed in order), so
    // that a write wakes it only now and then.
    void read_until_the_end() {
        const std::uint64_t ahead =
            std::max<std::uint64_t>(1, slots_.size() / tuning::reader_wake_divisor) - 1;
        for (;;) {
            if (!input_ended_.load() && at(next_read_).now.load() != stage::free) {
                std::unique_lock guard(free_lock_);
                const std::uint64_t wanted = next_read_ + ahead;
                reader_waits_for_.store(wanted);
                free_slot_.wait(guard, [&] {
                    return input_ended_.load() || at(wanted).now.load() == stage::free;
                });
                reader_waits_for_.store(no_chunk);
            }
            if (input_ended_) return;
            read_next();
        }
    }

    // Reads the next chunk into its slot and hands it to a parse job.
    void read_next() {
        slot& s = at(next_read_);
        s.sequence = next_read_;
        read_chunk(s);
        s.now.store(stage::parsing);
        if (with_workers_)
            pool_.submit([this, &s] {
                guarded([&] {
                    parse(s);
                    sequence_parsed();
                });
            });
        else
            pool_.submit([&s] { parse(s); });
        ++next_read_;
    }

    static void parse(slot& s) {
        chunk_source::parse(s);
        s.now.store(stage::parsed);
    }

    // The next chunk from the source, and the printer once x is known.
    void read_chunk(slot& s) {
        if (source_.read(s)) input_ended_ = true;
        if (s.layout.x_decided && !printer_) start_printer(s);
    }

    const options chosen_;
    const stream_ends ends_;
    chunk_source source_;
    // The points of the batches taken and not yet written.
    std::atomic<std::int64_t> copied_in_flight_{0};
    chunk_sequencer sequencer_;
    std::vector<slot> slots_;
    ordered_writer writer_{ends_};
    static constexpr std::uint64_t no_chunk = ~std::uint64_t{0}; // of the waits below: none
    std::mutex free_lock_; // with free_slot_: the slot of chunk reader_waits_for_ was freed
    std::condition_variable free_slot_;
    std::atomic<std::uint64_t> reader_waits_for_{no_chunk};
    std::thread reader_thread_;
    std::atomic<bool> reader_done_{false};
    bool with_workers_ = false; // the pool has workers: they sequence, this thread writes

    // The writer waits for the chunk numbered writer_waits_for_ (no_chunk: it does not wait).
    std::mutex formatted_lock_; // with formatted_: that chunk is formatted, or memory ran out
    std::condition_variable formatted_;
    std::atomic<std::uint64_t> writer_waits_for_{no_chunk};
    std::atomic<bool> out_of_memory_{false};
    std::atomic<bool> sequencing_{false}; // a worker holds the token of sequence_parsed

    std::atomic<bool> input_ended_{false};    // no chunk is read after the last one read
    std::atomic<bool> sequence_ended_{false}; // the last or faulty chunk is sequenced
    std::uint64_t next_read_ = 0, next_write_ = 0;
    std::atomic<std::uint64_t> next_sequence_{0};
    run_tally tally_;                  // for the closing note
    std::unique_ptr<printer> printer_; // made by start_printer
    std::string header_;
    bool header_written_ = false;
    job_pool pool_; // last: its workers end, their jobs done, before anything they use goes
};

} // namespace

run_outcome run_pipeline(const options& chosen, unsigned threads, const stream_ends& ends,
                         std::size_t read_bytes, const series_windows* windows) {
    std::unique_ptr<stream_run> run;
    try {
        run = std::make_unique<stream_run>(chosen, threads, ends, read_bytes, windows);
        run_outcome outcome = run->run();
        // A run that ends before its input may leave its reading thread in a read that waits
        // for input that never comes: the run is left standing, with the thread, and the
        // process ends at main's exit point right after.
        if (run->reading()) static_cast<void>(run.release());
        return outcome;
    } catch (const std::bad_alloc&) {
        if (run && run->reading()) static_cast<void>(run.release());
        return out_of_memory();
    }
}

} // namespace cli
