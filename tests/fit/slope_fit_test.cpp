// Every vector width and several thread counts against the defining loop, bit for bit:
// random point counts and window sizes, and values from the ordinary to the awkward (huge,
// tiny, subnormal, equal, infinite, NaN).
#include "fit/slope_fit.h"

#include "fit/chosen_fit.h"
#include "fit/defining_fit.h"
#include "fit/simd/instruction_set.h"
#include "fit/threaded_fit.h"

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

namespace fit_test {
namespace {

using fit::instruction_set;
// How the values of a test input are drawn.
enum class values {
    ordinary, // uniform in [-1000, 1000)
    huge,     // up to 1e308: sums and products overflow to infinities
    tiny,     // down to 1e-308 and subnormals: products underflow
    equal_x,  // runs of equal abscissae: denominators exactly zero
    special,  // ordinary, with infinities and NaN scattered in
    any_bits, // every 64-bit pattern, NaN payloads among them
    epoch,    // x in seconds from 1.7e9, uneven steps below 2 (one in eight 0), smooth y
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
        case values::epoch:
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

// One input: `point_count` points of the given kind and windows of 2 * half_width + 1.
struct input {
    std::int64_t point_count;
    std::int64_t half_width;
    values kind;
    std::uint64_t seed;
};

struct points {
    std::vector<double> x, y;
};

points fill(const input& in) {
    points p;
    drawer draw(in.seed);
    double x = 0;
    if (in.kind == values::epoch) {
        x = 1.7e9;
        for (std::int64_t i = 0; i < in.point_count; ++i) {
            x += draw.below(8) == 0 ? 0 : 2 * draw.unit();
            p.x.push_back(x);
            p.y.push_back(100 * std::sin(0.001 * static_cast<double>(i)) + draw.unit());
        }
        return p;
    }
    for (std::int64_t i = 0; i < in.point_count; ++i) {
        if (in.kind != values::equal_x || draw.below(4) == 0) x = draw.value(in.kind);
        p.x.push_back(x);
        p.y.push_back(draw.value(in.kind == values::equal_x ? values::ordinary : in.kind));
    }
    return p;
}

// Slopes beyond the windows keep this pattern: a fit that writes past its windows shows.
constexpr std::uint64_t untouched = 0x7ff4dead0000beef;
constexpr std::size_t guard = 16;

// The slopes of `fit` as bit patterns, every NaN as one pattern (payloads may differ), and the
// guard entries after them.
template <class Fit>
std::vector<std::uint64_t> slope_bits(const points& p, std::int64_t half_width, Fit fit) {
    const auto windows = static_cast<std::size_t>(fit::full_windows(std::ssize(p.x), half_width));
    std::vector<double> slopes(windows + guard, std::bit_cast<double>(untouched));
    fit(std::span<double>(slopes).first(windows));
    std::vector<std::uint64_t> bits;
    for (std::size_t i = 0; i < slopes.size(); ++i) {
        const auto b = std::bit_cast<std::uint64_t>(slopes[i]);
        bits.push_back(i < windows && std::isnan(slopes[i]) ? 0x7ff8000000000000 : b);
    }
    return bits;
}

std::vector<instruction_set> supported_sets() {
    std::vector<instruction_set> sets;
    for (const auto& [s, name] : fit::instruction_set_names)
        if (fit::is_supported(s)) sets.push_back(s);
    return sets;
}

// The first window where a fit differs from the definition (or writes past its windows),
// or -1.
std::int64_t first_difference(const std::vector<std::uint64_t>& expected,
                              const std::vector<std::uint64_t>& got) {
    const auto at = std::mismatch(expected.begin(), expected.end(), got.begin());
    return at.first == expected.end() ? -1 : at.first - expected.begin();
}

// Every vector width on one, two, three and all the machine's threads, plus the choice that
// fit_slopes makes, against the defining loop.
void expect_same_bits(const input& in) {
    const points p = fill(in);
    const std::int64_t h = in.half_width;
    const auto expected =
        slope_bits(p, h, [&](std::span<double> s) { fit::defining_slopes(p.x, p.y, h, s); });
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    for (instruction_set set : supported_sets()) {
        for (unsigned workers : {1u, 2u, 3u, all}) {
            const auto got = slope_bits(p, h, [&](std::span<double> s) {
                fit::fit_slopes_with(p.x, p.y, h, s, set, workers);
            });
            ASSERT_EQ(first_difference(expected, got), -1)
                << "points " << in.point_count << " half width " << h << " kind "
                << static_cast<int>(in.kind) << " seed " << in.seed << " set "
                << static_cast<int>(set) << " workers " << workers;
        }
    }
    const auto got =
        slope_bits(p, h, [&](std::span<double> s) { fit::fit_slopes(p.x, p.y, h, s); });
    ASSERT_EQ(first_difference(expected, got), -1) << "fit_slopes, seed " << in.seed;
}

TEST(slope_fit, ChosenCasesGiveTheDefiningBits) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const input rows[] = {
        {20000, 1, values::ordinary, 1},
        {20000, 5, values::ordinary, 2},
        {20000, 50, values::special, 3},
        {20000, 500, values::ordinary, 4},
        {20000, 5000, values::ordinary, 5},
        {20000, 9999, values::ordinary, 6},  // two windows, each nearly all the points
        {20000, 10000, values::ordinary, 7}, // one point too wide: nothing fitted
        {19999, 9999, values::ordinary, 8},  // exactly one full window
        {0, 1, values::ordinary, 9},
        {1, 0, values::ordinary, 10},   // one-entry windows: NaN
        {17, 0, values::any_bits, 11},  // one-entry windows of any bits
        {17, -1, values::ordinary, 12}, // negative half width: nothing
        {17, -5, values::ordinary, 13},
        {30, 2, values::equal_x, 14},  // zero denominators
        {5003, 1, values::huge, 15},   // overflowing sums
        {4099, 3, values::tiny, 16},   // subnormal sums and products
        {9, 1, values::any_bits, 17},  // 7 windows: fewer than an AVX2 block of lanes
        {10, 1, values::ordinary, 18}, // 8 windows: exactly one AVX2 block
        {13, 1, values::any_bits, 23}, // 11 windows: a block and a shifted last group
        {20000, 1073741823, values::ordinary, 19},
        {20000, -1073741824, values::ordinary, 20},
        {20000, most, values::ordinary, 21}, // no overflow in the count of windows
        {20000, most / 2 + 1, values::ordinary, 22},
    };
    for (const input& in : rows)
        expect_same_bits(in);
}

TEST(slope_fit, RandomCasesGiveTheDefiningBits) {
    constexpr values kinds[] = {values::ordinary, values::huge,    values::tiny,
                                values::equal_x,  values::special, values::any_bits};
    drawer draw(20240601);
    for (std::uint64_t trial = 0; trial < 300; ++trial) {
        // Windows to fit first, so counts just above and below a block of lanes are common.
        const std::int64_t windows = draw.spread(200);
        const std::int64_t half = (draw.spread(600) - 2) / 2;
        const std::int64_t count =
            std::min<std::int64_t>(20000, windows + 2 * std::max<std::int64_t>(0, half));
        expect_same_bits({count, half, kinds[draw.below(6)], 1000 + trial});
    }
}

TEST(slope_fit, EpochSecondsOnUnevenXGiveTheDefiningBitsForWindowsUpTo2000) {
    // Time stamps of 1.7e9 seconds, where every difference from the centre is exact, and
    // windows of 2 to 2000 points (the command line's -w N: half width N / 2). The window
    // counts fall on both sides of each block of lanes (4, 8, 16) and of a thread's chunk.
    const struct {
        std::int64_t window, windows;
    } rows[] = {
        {2, 1},     {2, 7},     {3, 8},     {4, 9},       {4, 100003}, {5, 15},
        {8, 16},    {9, 17},    {16, 31},   {17, 33},     {31, 47},    {64, 49},
        {100, 97},  {255, 200}, {256, 5},   {999, 3},     {1000, 777}, {1001, 16},
        {1999, 95}, {2000, 1},  {2000, 64}, {2000, 1025},
    };
    std::uint64_t seed = 500;
    for (const auto& r : rows) {
        const std::int64_t h = r.window / 2;
        expect_same_bits({r.windows + 2 * h, h, values::epoch, seed++});
    }
}

TEST(slope_fit, SameBitsInEveryBuild) {
    // A digest of the slopes of a fixed input, recorded from the default build: a build that
    // fuses or reorders any operation (-march=native with contraction, say) changes it. The
    // slopes stand at their centres among 20000 entries, the others 0.
    const points p = fill({20000, 6, values::ordinary, 77});
    std::vector<double> table(20000, 0.0);
    fit::fit_slopes(p.x, p.y, 6, std::span<double>(table).subspan(6));
    std::uint64_t digest = 0xcbf29ce484222325;
    for (double s : table)
        digest = (digest ^ (std::isnan(s) ? 0x7ff8000000000000 : std::bit_cast<std::uint64_t>(s))) *
                 0x100000001b3;
    EXPECT_EQ(digest, 0x4a099cab76e615f9u);
}

TEST(slope_fit, FullWindowsAreCountedWithoutOverflow) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    const struct {
        std::int64_t points, half_width, windows;
    } rows[] = {
        {5, 1, 3},     {3, 1, 1},           {2, 1, 0},
        {0, 0, 0},     {1, 0, 1},           {5, -1, 0},
        {-3, 0, 0},    {most, most / 2, 1}, {most, most / 2 + 1, 0},
        {10, most, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(fit::full_windows(r.points, r.half_width), r.windows)
            << r.points << " " << r.half_width;
}

TEST(slope_fit, SpansAreNeverOverrun) {
    // Sizes that break the contract: the fit keeps inside every span (the sanitizers watch
    // the reads) and fits only the windows there is room for.
    const struct {
        std::size_t x, y, slopes;
        std::int64_t written;
    } rows[] = {{9, 9, 7, 7}, {9, 6, 7, 4}, {6, 9, 7, 4}, {9, 9, 3, 3}, {9, 9, 0, 0}};
    for (const auto& r : rows) {
        const std::vector<double> x(r.x, 1.0), y(r.y, 2.0);
        std::vector<double> slopes(r.slopes + guard, 5.0);
        fit::fit_slopes(x, y, 1, std::span<double>(slopes).first(r.slopes));
        const auto nan_count =
            std::count_if(slopes.begin(), slopes.end(), [](double s) { return std::isnan(s); });
        EXPECT_EQ(nan_count, r.written) << r.x << " " << r.y << " " << r.slopes;
    }
}

TEST(slope_workers, SmallWorkStaysOnOneThreadAndLargeWorkUsesTheMachine) {
    const unsigned all = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_EQ(fit::worker_count(19998, 3), 1u);
    EXPECT_EQ(fit::worker_count(19000, 1001), std::min(8u, all)); // 1.9 x 10^7 visits
    EXPECT_EQ(fit::worker_count(10'000'000, 1001), all);
    EXPECT_EQ(fit::worker_count(10'000'000, 1001, 2), 2u);
}

} // namespace
} // namespace fit_test
