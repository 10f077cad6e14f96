// The owner of the run's end, taken once and never given back.
#include "textio/run_end_guard.h"

#include "platform/process.h"

#include <atomic>
#include <thread>

namespace textio {

namespace {
std::atomic<std::thread::id> end_owner{};
} // namespace

void claim_run_end() {
    std::thread::id none{};
    std::thread::id self = std::this_thread::get_id();
    if (end_owner.compare_exchange_strong(none, self) || none == self) return;
    platform::park_forever();
}

} // namespace textio
