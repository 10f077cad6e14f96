// The fast path against the defining loop, bit for bit, over every vector width and several
// thread counts: random point counts and window sizes, and values from the ordinary to the
// awkward (huge, tiny, subnormal, equal, infinite, NaN).
#include "tool/slope_kernel_fast.h"

#include "slope_fixture.h"
#include "tool/run_state.h"
#include "tool/slope_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace tool_test {
namespace {

using tool::instruction_set;
using tool::max_points;
using tool::run;

// How the values of a test input are drawn.
enum class values {
    ordinary, // uniform in [-1000, 1000)
    huge,     // up to 1e308: sums and products overflow to infinities
    tiny,     // down to 1e-308 and subnormals: products underflow
    equal_x,  // runs of equal abscissae: denominators exactly zero
    special,  // ordinary, with infinities and NaN scattered in
    any_bits, // every 64-bit pattern, NaN payloads among them
};

// Doubles made from the generator's bits, so every build draws the same inputs.
class drawer {
  public:
    explicit drawer(std::uint64_t seed) : bits_(seed) {}

    double unit() { return static_cast<double>(bits_() >> 11) * 0x1p-53; }
    std::int64_t below(std::int64_t n) { return static_cast<std::int64_t>(bits_() % n); }
    // Log-uniform in 0 to n - 1, so small and large counts are both common.
    std::int64_t spread(std::int64_t n) {
        return std::min(n - 1,
                        static_cast<std::int64_t>(std::exp2(unit() * std::log2(n + 1.0))) - 1);
    }

    double value(values kind) {
        const double sign = (bits_() & 1) ? -1.0 : 1.0;
        switch (kind) {
        case values::ordinary:
            return 2000 * unit() - 1000;
        case values::huge:
            return sign * std::ldexp(1 + unit(), 900 + static_cast<int>(below(124)));
        case values::tiny:
            return sign * std::ldexp(1 + unit(), -1074 + static_cast<int>(below(60)));
        case values::equal_x:
        case values::special:
            break;
        case values::any_bits:
            return std::bit_cast<double>(bits_());
        }
        const std::int64_t pick = below(40);
        if (pick == 0) return sign * std::numeric_limits<double>::infinity();
        if (pick == 1) return std::numeric_limits<double>::quiet_NaN();
        return 2000 * unit() - 1000;
    }

  private:
    std::mt19937_64 bits_;
};

// One input: `point_count` points of the given kind and the window of `window_points`.
struct input {
    std::int32_t point_count;
    std::int32_t window_points;
    values kind;
    std::uint64_t seed;
};

void fill(const input& in) {
    run = tool::run_state{};
    drawer draw(in.seed);
    double x = 0;
    for (std::int64_t i = 1; i <= in.point_count; ++i) {
        if (in.kind != values::equal_x || draw.below(4) == 0) x = draw.value(in.kind);
        run.x_table.at(i) = x;
        run.y_table.at(i) = draw.value(in.kind == values::equal_x ? values::ordinary : in.kind);
    }
    run.point_count = in.point_count;
    run.window_points = in.window_points;
    run.half_width = in.window_points / 2;
    run.window_divisor = 2 * run.half_width + 1;
}

// The slope table as bit patterns, every NaN as one pattern (payloads may differ).
std::vector<std::uint64_t> slope_bits() {
    std::vector<std::uint64_t> bits(max_points);
    for (std::int64_t i = 1; i <= max_points; ++i) {
        const double s = run.slope_table.at(i);
        bits[i - 1] = std::isnan(s) ? 0x7ff8000000000000 : std::bit_cast<std::uint64_t>(s);
    }
    return bits;
}

std::vector<instruction_set> supported_sets() {
    std::vector<instruction_set> sets;
    for (auto s : {instruction_set::scalar, instruction_set::sse2, instruction_set::avx2})
        if (tool::is_supported(s)) sets.push_back(s);
    return sets;
}

// The first entry where the fast path differs from the definition, or -1.
std::int64_t first_difference(const std::vector<std::uint64_t>& expected) {
    const std::vector<std::uint64_t> got = slope_bits();
    const auto at = std::mismatch(expected.begin(), expected.end(), got.begin());
    return at.first == expected.end() ? -1 : (at.first - expected.begin()) + 1;
}

// Every vector width on one, two, three and all the machine's threads, plus the choice that
// compute_slopes makes, against the defining loop.
void expect_same_bits(const input& in) {
    fill(in);
    tool::compute_slopes_reference();
    const std::vector<std::uint64_t> expected = slope_bits();
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    for (instruction_set set : supported_sets()) {
        for (unsigned workers : {1u, 2u, 3u, all}) {
            run.slope_table = tool::point_table{};
            std::fill_n(run.slope_table.range(1, max_points), max_points, 0.0);
            tool::compute_slopes_fast(set, workers);
            ASSERT_EQ(first_difference(expected), -1)
                << "points " << in.point_count << " window " << in.window_points << " kind "
                << static_cast<int>(in.kind) << " seed " << in.seed << " set "
                << static_cast<int>(set) << " workers " << workers;
        }
    }
    run.slope_table = tool::point_table{};
    std::fill_n(run.slope_table.range(1, max_points), max_points, 0.0);
    tool::compute_slopes();
    ASSERT_EQ(first_difference(expected), -1) << "compute_slopes, seed " << in.seed;
}

class slope_kernel_fast : public slope_fixture {};

TEST_F(slope_kernel_fast, ChosenCasesGiveTheDefiningBits) {
    const input rows[] = {
        {20000, 2, values::ordinary, 1},
        {20000, 10, values::ordinary, 2},
        {20000, 100, values::special, 3},
        {20000, 1000, values::ordinary, 4},
        {20000, 10000, values::ordinary, 5},
        {20000, 19999, values::ordinary, 6}, // two windows, each nearly the whole table
        {20000, 20000, values::ordinary, 7}, // one entry too wide: nothing fitted
        {19999, 19998, values::ordinary, 8}, // exactly one full window
        {0, 2, values::ordinary, 9},
        {1, 0, values::ordinary, 10},   // one-entry windows: NaN
        {17, 1, values::any_bits, 11},  // one-entry windows, divisor 1
        {17, -1, values::ordinary, 12}, // half width 0 from -1 / 2
        {17, -2, values::ordinary, 13}, // negative half width: nothing
        {30, 4, values::equal_x, 14},   // zero denominators
        {5003, 3, values::huge, 15},    // odd window, overflowing sums
        {4099, 7, values::tiny, 16},    // subnormal sums and products
        {13, 2, values::any_bits, 17},  // 11 windows: fewer than a block of lanes
        {14, 2, values::ordinary, 18},  // 12 windows: exactly one AVX2 block
        {20000, 2147483647, values::ordinary, 19},
        {20000, -2147483647 - 1, values::ordinary, 20},
    };
    for (const input& in : rows)
        expect_same_bits(in);
}

TEST_F(slope_kernel_fast, RandomCasesGiveTheDefiningBits) {
    constexpr values kinds[] = {values::ordinary, values::huge,    values::tiny,
                                values::equal_x,  values::special, values::any_bits};
    drawer draw(20240601);
    for (std::uint64_t trial = 0; trial < 300; ++trial) {
        // Windows to fit first, so counts just above and below a block of lanes are common.
        const auto windows = static_cast<std::int32_t>(draw.spread(200));
        const auto window_points = static_cast<std::int32_t>(draw.spread(600)) - 2;
        const std::int32_t half = std::max(0, window_points / 2);
        const std::int32_t count = std::min(max_points, windows + 2 * half);
        expect_same_bits({count, window_points, kinds[draw.below(6)], 1000 + trial});
    }
}

TEST_F(slope_kernel_fast, DivisorIsTakenFromTheRunState) {
    // The fit uses window_divisor as it stands, whatever the half width.
    for (std::int32_t divisor : {0, -1, 7, std::numeric_limits<std::int32_t>::min()}) {
        fill({500, 6, values::ordinary, 40});
        run.window_divisor = divisor;
        tool::compute_slopes_reference();
        const std::vector<std::uint64_t> expected = slope_bits();
        run.slope_table = tool::point_table{};
        std::fill_n(run.slope_table.range(1, max_points), max_points, 0.0);
        tool::compute_slopes_fast(tool::widest_supported(), 2);
        EXPECT_EQ(first_difference(expected), -1) << divisor;
    }
}

TEST_F(slope_kernel_fast, SameBitsInEveryBuild) {
    // A digest of the slopes of a fixed input, recorded from the default build: a build that
    // fuses or reorders any operation (-march=native with contraction, say) changes it.
    fill({20000, 12, values::ordinary, 77});
    tool::compute_slopes();
    std::uint64_t digest = 0xcbf29ce484222325;
    for (std::uint64_t b : slope_bits())
        digest = (digest ^ b) * 0x100000001b3;
    EXPECT_EQ(digest, 0x4a099cab76e615f9u);
}

TEST(slope_workers, SmallWorkStaysOnOneThreadAndLargeWorkUsesTheMachine) {
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(tool::worker_count(19998, 3), 1u);
    EXPECT_EQ(tool::worker_count(10000, 10001), all);
}

} // namespace
} // namespace tool_test
