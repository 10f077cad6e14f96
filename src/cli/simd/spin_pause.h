// The hint a thread gives its processor while it spins on a value another thread will
// change: on x86 it yields the core's shared resources to the other thread of the core and
// leaves the spin without the cost of a misordered read. Nothing on other processors.
#pragma once

namespace cli::simd {

inline void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace cli::simd
