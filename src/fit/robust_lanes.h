// Robust windows eight at a time: robust_fit_basis.h's Tukey fit with each reweighting step
// done for eight windows side by side in vector lanes (simd/robust_step.h), a lane taking the
// next window as soon as its own settles. Every window has the bits of tukey_fit_basis alone:
// a lane repeats the one-window operations, and what a window's steps take from its lane's
// neighbours is nothing.
#pragma once

#include "fit/robust_fit.h"
#include "fit/robust_fit_basis.h"
#include "fit/simd/instruction_set.h"
#include "fit/simd/robust_step.h"

#include <cstdint>
#include <functional>
#include <span>

namespace fit {

// One window to fit: its points' du, v and kernel weights about its anchor and where (dt).
struct robust_window {
    std::span<const double> du, v, kernel;
    double dt = 0;
};

// What tukey_fit_basis gives for it: by_basis false where it gives false (the window goes by
// the QR), else out and scale.
struct robust_result {
    bool by_basis = false;
    robust_outcome out;
    double scale = 1;
};

class robust_lane_fit {
  public:
    robust_lane_fit(int order, int derivative, bool variance, instruction_set set)
        : order_(order), derivative_(derivative), variance_(variance), set_(set) {}

    // Fits windows 0 .. count - 1: take(k, w) fills w for window k (its spans need last only
    // until take returns), give(k, r) receives its result; the windows come back in any order.
    void run(std::int64_t count, const std::function<void(std::int64_t, robust_window&)>& take,
             const std::function<void(std::int64_t, const robust_result&)>& give);

  private:
    struct lane {
        std::int64_t window = -1; // -1: free
        bool started = false;     // past the least-squares start
        int steps = 0;
        std::size_t n = 0;
        double scale = 0, rounding = 0, spread = 0, half = 1;
        double g[11] = {};
    };

    bool load(int at, const robust_window& w);
    void finish(int at, bool settled,
                const std::function<void(std::int64_t, const robust_result&)>& give);
    void shape_block();
    double scale_of(int at);
    void residuals_of(int at, std::vector<double>& e) const;
    void after_step(int at, const std::function<void(std::int64_t, const robust_result&)>& give);

    int order_, derivative_;
    bool variance_;
    instruction_set set_;
    robust_block block_;
    lane lanes_[robust_lanes];
    robust_basis_scratch ws_;
    std::vector<double> e_;
};

} // namespace fit
