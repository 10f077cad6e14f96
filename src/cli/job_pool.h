// A fixed set of worker threads that run jobs in the order given; with no worker, each job
// runs at once in the thread that gives it.
#pragma once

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
    explicit job_pool(unsigned workers);
    ~job_pool();
    job_pool(const job_pool&) = delete;
    job_pool& operator=(const job_pool&) = delete;

    void submit(std::function<void()> job);

    unsigned workers() const { return static_cast<unsigned>(threads_.size()); }

    // Jobs finished so far, and a wait until more than `seen` have.
    std::uint64_t finished();
    void wait_past(std::uint64_t seen);

    // True once a job ran out of memory (std::bad_alloc); the job's results are not to be used.
    bool out_of_memory();

    // Another thread beside the pool's (the reading thread) ran out of memory: as a job that
    // did, which also wakes a wait_past.
    void note_out_of_memory();

  private:
    void work();
    void run(std::function<void()>& job);

    std::mutex lock_;
    std::condition_variable job_ready_, job_done_;
    std::deque<std::function<void()>> jobs_;
    std::uint64_t finished_ = 0;
    bool out_of_memory_ = false;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace cli
