// The threads a call of the module fits on, chosen as the command line chooses them.
#pragma once

#include <pybind11/pybind11.h>

namespace dydx_python {

// `threads` None: the processors this process may run on; else an integer of at least 1
// (ValueError below, TypeError for another type). At most 64 either way, as the command line
// starts no more workers than that.
unsigned thread_count(pybind11::handle threads);

} // namespace dydx_python
