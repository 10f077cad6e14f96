// The module's thread count: the command line's default and its cap.
#include "thread_count.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "float_input.h"

namespace py = pybind11;

namespace dydx_python {

namespace {

// The command line's most workers (src/cli/pipeline.cpp): more only add start-up and memory.
constexpr unsigned most_threads = 64;

unsigned usable_processors() {
    py::module_ os = py::module_::import("os");
    if (py::hasattr(os, "sched_getaffinity"))
        return static_cast<unsigned>(py::len(os.attr("sched_getaffinity")(0)));
    py::object count = os.attr("cpu_count")();
    return count.is_none() ? 1U : count.cast<unsigned>();
}

} // namespace

unsigned thread_count(py::handle threads) {
    if (threads.is_none()) return std::clamp(usable_processors(), 1U, most_threads);
    const std::int64_t count = whole_number(threads, "threads");
    if (count < 1)
        throw py::value_error("threads must be at least 1, got " +
                              py::str(threads).cast<std::string>());
    return static_cast<unsigned>(std::min<std::int64_t>(count, most_threads));
}

} // namespace dydx_python
