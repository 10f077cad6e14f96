// Worker threads that run jobs in the order given, started as the work needs them; with no
// worker, each job runs at once in the thread that gives it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

class job_pool {
  public:
    // At most `workers` threads. One is started here (none when the system refuses it); the
    // others only when a job waits and every worker started is busy, so that a short run
    // does not pay for threads it has no work for.
    explicit job_pool(unsigned workers);
    ~job_pool();
    job_pool(const job_pool&) = delete;
    job_pool& operator=(const job_pool&) = delete;

    // Cheap while a worker is awake: a sleeping worker is woken only when no awake one is
    // free to take the job.
    void submit(std::function<void()> job);

    // The most workers the pool may have (0: every job runs in the thread that gives it).
    unsigned workers() const { return most_; }

    // The workers started so far.
    unsigned started();

    // Jobs finished so far, and a wait until more than `seen` have (spinning a little while
    // before it sleeps).
    std::uint64_t finished() const { return finished_.load(); }
    void wait_past(std::uint64_t seen);

    // True once a job ran out of memory (std::bad_alloc); the job's results are not to be used.
    bool out_of_memory() const { return out_of_memory_.load(); }

    // Another thread beside the pool's (the reading thread) ran out of memory: as a job that
    // did, which also wakes a wait_past.
    void note_out_of_memory();

  private:
    // Starts one more worker, counted as awake and free; false when the system refuses it.
    bool start_worker(std::unique_lock<std::mutex>& guard);
    void work();
    // Runs a job; false when it ran out of memory.
    static bool run(std::function<void()>& job);
    void count_finished(bool failed);
    // Claims a queued job, at once or spinning a little while before the worker sleeps.
    bool claim();
    bool claim_soon();

    unsigned most_ = 0;      // set once, by the constructor
    unsigned may_start_ = 0; // with lock_: most_, or the workers there were when one was refused
    std::mutex lock_;
    std::condition_variable job_ready_, job_done_;
    std::deque<std::function<void()>> jobs_; // with lock_
    std::atomic<std::size_t> queued_{0};     // the jobs of jobs_ not claimed by a worker
    unsigned free_awake_ = 0; // workers out of a job and not asleep (spinning or woken)
    unsigned asleep_ = 0;     // workers asleep and not yet woken
    unsigned wakes_ = 0;      // wakes sent and not yet taken
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::atomic<std::uint64_t> finished_{0};
    std::atomic<unsigned> done_waiters_{0}; // threads in wait_past
    std::atomic<bool> out_of_memory_{false};
};

} // namespace cli
