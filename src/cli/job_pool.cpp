// Worker threads over one queue of jobs.
#include "cli/job_pool.h"

#include <new>
#include <system_error>

namespace cli {

// Fewer workers when the system refuses a thread (no memory for its stack, a limit on
// threads); none at all runs every job in the thread that gives it.
job_pool::job_pool(unsigned workers) {
    threads_.reserve(workers);
    try {
        for (unsigned i = 0; i < workers; ++i)
            threads_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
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

void job_pool::submit(std::function<void()> job) {
    if (threads_.empty()) {
        run(job);
        return;
    }
    {
        std::lock_guard guard(lock_);
        jobs_.push_back(std::move(job));
    }
    job_ready_.notify_one();
}

std::uint64_t job_pool::finished() {
    std::lock_guard guard(lock_);
    return finished_;
}

void job_pool::wait_past(std::uint64_t seen) {
    std::unique_lock guard(lock_);
    job_done_.wait(guard, [&] { return finished_ > seen; });
}

bool job_pool::out_of_memory() {
    std::lock_guard guard(lock_);
    return out_of_memory_;
}

void job_pool::note_out_of_memory() {
    {
        std::lock_guard guard(lock_);
        ++finished_;
        out_of_memory_ = true;
    }
    job_done_.notify_all();
}

void job_pool::run(std::function<void()>& job) {
    bool failed = false;
    try {
        job();
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    {
        std::lock_guard guard(lock_);
        ++finished_;
        out_of_memory_ = out_of_memory_ || failed;
    }
    job_done_.notify_all();
}

void job_pool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock guard(lock_);
            job_ready_.wait(guard, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        run(job);
    }
}

} // namespace cli
