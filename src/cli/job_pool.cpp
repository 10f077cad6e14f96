// Worker threads over one queue of jobs. A worker out of a job spins a little while before it
// sleeps, and a job wakes a sleeper, or starts a worker, only when no awake one is free: the
// wakes (a system call in the thread that gives the job) were a tenth of the writing thread's
// run and a third of the reading thread's.
#include "cli/job_pool.h"

#include "cli/common/tuning.h"
#include "cli/simd/spin_pause.h"

#include <chrono>
#include <new>
#include <system_error>

namespace cli {

using tuning::spin_time;

// No worker when the system refuses the first thread (no memory for its stack, a limit on
// threads): every job then runs in the thread that gives it.
job_pool::job_pool(unsigned workers) {
    if (workers == 0) return;
    threads_.reserve(workers);
    std::unique_lock guard(lock_);
    if (!start_worker(guard)) return;
    most_ = workers;
    may_start_ = workers;
}

job_pool::~job_pool() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    job_ready_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

bool job_pool::start_worker(std::unique_lock<std::mutex>&) {
    try {
        threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        return false;
    }
    ++free_awake_;
    return true;
}

unsigned job_pool::started() {
    std::lock_guard guard(lock_);
    return static_cast<unsigned>(threads_.size());
}

void job_pool::submit(std::function<void()> job) {
    if (most_ == 0) {
        count_finished(!run(job));
        return;
    }
    bool wake = false;
    {
        std::unique_lock guard(lock_);
        jobs_.push_back(std::move(job));
        ++queued_;
        if (jobs_.size() <= free_awake_) return; // an awake worker takes it
        if (asleep_ > 0) {
            --asleep_;
            ++free_awake_;
            ++wakes_;
            wake = true;
        } else if (!stopping_ && threads_.size() < may_start_) {
            // Never once the pool is stopping: a worker started then (a job that gives a job
            // as a run ends early) would be missed by the joins and end the process.
            // A refused thread, or one without memory for its state, leaves the job to the
            // workers there are (one at least).
            try {
                if (!start_worker(guard)) may_start_ = static_cast<unsigned>(threads_.size());
            } catch (const std::bad_alloc&) {
                may_start_ = static_cast<unsigned>(threads_.size());
            }
        }
    }
    if (wake) job_ready_.notify_one();
}

void job_pool::wait_past(std::uint64_t seen) {
    const auto until = std::chrono::steady_clock::now() + spin_time;
    while (finished_.load() <= seen) {
        for (int i = 0; i < 64; ++i)
            simd::spin_pause();
        if (std::chrono::steady_clock::now() >= until) break;
    }
    if (finished_.load() > seen) return;
    std::unique_lock guard(lock_);
    ++done_waiters_;
    job_done_.wait(guard, [&] { return finished_.load() > seen; });
    --done_waiters_;
}

void job_pool::note_out_of_memory() {
    out_of_memory_.store(true);
    count_finished(true);
}

// The count is raised before the waiters are looked at, and a waiter is counted before it
// looks at the count (both sequentially consistent): either the waiter sees the new count,
// or this sees the waiter and wakes it under the lock.
void job_pool::count_finished(bool failed) {
    if (failed) out_of_memory_.store(true);
    finished_.fetch_add(1);
    if (done_waiters_.load() == 0) return;
    { std::lock_guard guard(lock_); }
    job_done_.notify_all();
}

bool job_pool::run(std::function<void()>& job) {
    try {
        job();
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool job_pool::claim() {
    std::size_t queued = queued_.load();
    while (queued != 0)
        if (queued_.compare_exchange_weak(queued, queued - 1)) return true;
    return false;
}

bool job_pool::claim_soon() {
    const auto until = std::chrono::steady_clock::now() + spin_time;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (queued_.load(std::memory_order_relaxed) != 0 && claim()) return true;
            simd::spin_pause();
        }
        if (std::chrono::steady_clock::now() >= until) return false;
    }
}

// Each worker is counted free and awake when it comes here, and again after each job. A job
// is claimed (the count of unclaimed ones lowered) before it is taken from the queue, so that
// of the workers that see it come only one goes for the lock.
void job_pool::work() {
    for (;;) {
        if (!claim() && !claim_soon()) {
            std::unique_lock guard(lock_);
            while (!claim()) {
                if (stopping_) return;
                // Asleep until a job sends a wake, which counts this worker awake again.
                --free_awake_;
                ++asleep_;
                job_ready_.wait(guard, [&] { return wakes_ > 0 || stopping_; });
                if (wakes_ > 0) {
                    --wakes_;
                } else { // stopping, never woken by a job
                    --asleep_;
                    ++free_awake_;
                }
            }
        }
        std::function<void()> job;
        {
            std::lock_guard guard(lock_);
            job = std::move(jobs_.front());
            jobs_.pop_front();
            --free_awake_;
        }
        const bool ran = run(job);
        // Free again before the job counts as finished, so that a job given on seeing it
        // finished finds this worker awake and starts none.
        {
            std::lock_guard guard(lock_);
            ++free_awake_;
        }
        count_finished(!ran);
    }
}

} // namespace cli
