// The ring of a streamed series: the bits of estimate_series for any chunks and batches (taken
// as the ring offers them or exactly as many as asked), with exact abscissae beyond 2^53 too,
// its memory bounded by a window, and its refusal of a span's x going back.
#include "fit/estimate_series.h"
#include "fit/series_ring.h"

#include "request_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace fit_test {
namespace {

using fit::edge_rule;
// Result arrays start as NaN, so a centre that is never estimated compares equal only where the
// whole series has NaN too.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Comparing patterns is stricter than comparing doubles: 0.0 and -0.0 differ. Every NaN becomes
// one pattern, so a missing estimate equals another whatever its payload.
std::uint64_t bits(double d) {
    return std::isnan(d) ? 0x7ff8000000000000 : std::bit_cast<std::uint64_t>(d);
}

// What one streamed run leaves behind. The estimates stand at their index in the series, ready to
// compare with estimate_series, and in_order stays false once any batch breaks the order.
struct stream_result {
    std::vector<double> value, error;
    std::int64_t most_held = 0;
    bool in_order = true;
};

// The series pushed in chunks of random sizes (0 among them) and taken in batches of random
// sizes, each estimated on its own.
stream_result stream(const fit::fit_request& request, const std::vector<double>& x,
                     const std::vector<double>& y, std::uint64_t seed, std::int64_t most_chunk,
                     std::int64_t most_batch, bool exactly = false,
                     const std::vector<std::int64_t>& exact = {}) {
    std::mt19937_64 draw(seed);
    stream_result r{std::vector<double>(x.size(), nan), std::vector<double>(x.size(), nan)};
    fit::series_ring ring(request);
    fit::ring_batch batch;
    std::int64_t next = -1;
    const auto drain = [&] {
        const std::int64_t wanted = 1 + static_cast<std::int64_t>(draw() % most_batch);
        while (const std::int64_t n =
                   exactly ? ring.take_exactly(batch, wanted) : ring.take(batch, wanted)) {
            EXPECT_TRUE(!exactly || n == wanted || ring.ready() == 0);
            std::vector<double> v(n, nan), e(n, nan);
            fit::estimate_batch(batch, v, e, 1 + draw() % 3);
            r.in_order = r.in_order && batch.centres.first > next;
            next = batch.centres.last - 1;
            for (std::int64_t k = 0; k < n; ++k) {
                r.value[batch.centres.first + k] = v[k];
                r.error[batch.centres.first + k] = e[k];
                r.in_order = r.in_order &&
                             batch.centre_x(batch.centres.first + k) == x[batch.centres.first + k];
            }
        }
    };
    for (std::size_t at = 0; at < x.size();) {
        const auto n = std::min<std::size_t>(x.size() - at, draw() % (most_chunk + 1));
        const auto exact_part =
            exact.empty() ? std::span<const std::int64_t>() : std::span(exact).subspan(at, n);
        EXPECT_EQ(ring.push(std::span(x).subspan(at, n), std::span(y).subspan(at, n), exact_part),
                  n);
        at += n;
        r.most_held = std::max(r.most_held, ring.points_held());
        drain();
    }
    ring.finish();
    drain();
    EXPECT_TRUE(ring.done());
    return r;
}

// About one step in ten is 0 and repeats the x before it; the others lie from 0.5 to below 1.5.
// The result never decreases, which a span needs, and averages about 0.9 a point.
std::vector<double> uneven_x(std::int64_t n, std::uint64_t seed) {
    std::mt19937_64 draw(seed);
    std::vector<double> x;
    double at = 1.7e9;
    for (std::int64_t i = 0; i < n; ++i) {
        at += (draw() % 10 == 0) ? 0 : 0.5 + static_cast<double>(draw() % 1000) / 1000;
        x.push_back(at);
    }
    return x;
}

TEST(series_ring, AnyChunksAndBatchesGiveTheBitsOfTheWholeSeries) {
    const std::vector<double> x = uneven_x(1500, 4);
    std::vector<double> y;
    for (std::size_t i = 0; i < x.size(); ++i)
        y.push_back(std::cos(static_cast<double>(i) / 40) + static_cast<double>(i % 7) / 100);
    std::vector<fit::fit_request> requests;
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
        requests.push_back(make(1, 1, edges, 10));                     // today's slopes
        requests.push_back(make(1, 1, edges, 10, std::nullopt, true)); // with errors
        requests.push_back(make(1, 1, edges, 40, std::nullopt, true)); // errors in the lanes
        requests.push_back(make(2, 2, edges, 30, std::nullopt, true));
        requests.push_back(make(3, 0, edges, std::nullopt, 40.0, true));
        requests.push_back(make(0, 0, edges, std::nullopt, 0.25));       // windows of equal x
        requests.push_back(make(2, 1, edges, 5000, std::nullopt, true)); // wider than the data
        requests.push_back(make(4, 1, edges, std::nullopt, 1e12));       // a span wider too
        requests.push_back(make(1, 0, edges, 0));
        requests.push_back(weighted(make(2, 1, edges, 10, std::nullopt, true),
                                    fit::kernel_kind::tricube, fit::error_kind::hc3));
        requests.push_back(weighted(make(2, 0, edges, std::nullopt, 25.0, true),
                                    fit::kernel_kind::epanechnikov, fit::error_kind::classic,
                                    true));
        // A kernel's classic fit: the weighted basis, eight windows at a time in lanes.
        requests.push_back(
            weighted(make(3, 1, edges, 12, std::nullopt, true), fit::kernel_kind::triangular));
        requests.push_back(
            weighted(make(2, 2, edges, std::nullopt, 30.0), fit::kernel_kind::tricube));
    }
    std::uint64_t seed = 1;
    for (const auto& request : requests) {
        std::vector<double> value(x.size(), nan), error(x.size(), nan);
        fit::estimate_series(request, x, y, value, error, 1);
        for (const auto& [chunk, batch] : {std::pair{1, 1}, {7, 3}, {200, 50}, {4000, 10000}}) {
            for (const bool exactly : {false, true}) {
                const stream_result r = stream(request, x, y, ++seed, chunk, batch, exactly);
                EXPECT_TRUE(r.in_order);
                for (std::size_t i = 0; i < x.size(); ++i) {
                    ASSERT_EQ(bits(r.value[i]), bits(value[i]))
                        << i << " chunk " << chunk << " request " << &request - requests.data();
                    ASSERT_EQ(bits(r.error[i]), bits(error[i])) << i << " chunk " << chunk;
                }
            }
        }
    }
}

// Integer abscissae about 2^60 (their doubles rounded to 256), pushed exactly beside them and
// across a base of the batches' fits: the bits of the whole series measured from its first
// point, where the doubles are exact.
TEST(series_ring, ExactAbscissaeGiveTheBitsOfTheSeriesMeasuredFromItsStart) {
    std::mt19937_64 draw(12);
    std::vector<std::int64_t> exact;
    std::vector<double> rounded, from_start, y;
    std::int64_t at = (std::int64_t{1} << 60) + fit::exact_base_step - 450000;
    for (std::int64_t i = 0; i < 1200; ++i) {
        at += (draw() % 10 == 0) ? 0 : 1 + static_cast<std::int64_t>(draw() % 1500);
        exact.push_back(at);
        rounded.push_back(static_cast<double>(at));
        from_start.push_back(static_cast<double>(at - exact.front()));
        y.push_back(std::sin(static_cast<double>(i) / 30) + static_cast<double>(i % 5) / 50);
    }
    std::vector<fit::fit_request> requests;
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
        requests.push_back(make(1, 1, edges, 10));
        requests.push_back(make(2, 1, edges, 30, std::nullopt, true));
        requests.push_back(make(3, 0, edges, std::nullopt, 40000.0, true));
        requests.push_back(make(0, 0, edges, std::nullopt, 250.0)); // windows of equal x
        requests.push_back(weighted(make(2, 1, edges, std::nullopt, 25000.0, true),
                                    fit::kernel_kind::tricube, fit::error_kind::hc3));
        requests.push_back(weighted(make(2, 0, edges, 12, std::nullopt, true),
                                    fit::kernel_kind::epanechnikov, fit::error_kind::classic,
                                    true));
    }
    std::uint64_t seed = 100;
    for (const auto& request : requests) {
        std::vector<double> value(exact.size(), nan), error(exact.size(), nan);
        fit::estimate_series(request, from_start, y, value, error, 1);
        for (const auto& [chunk, batch] : {std::pair{1, 1}, {7, 3}, {500, 200}}) {
            const stream_result r =
                stream(request, rounded, y, ++seed, chunk, batch, chunk == 7, exact);
            EXPECT_TRUE(r.in_order);
            for (std::size_t i = 0; i < exact.size(); ++i) {
                ASSERT_EQ(bits(r.value[i]), bits(value[i]))
                    << i << " chunk " << chunk << " request " << &request - requests.data();
                ASSERT_EQ(bits(r.error[i]), bits(error[i])) << i << " chunk " << chunk;
            }
        }
    }
}

// Exact abscissae whose windows reach across jumps of 200 days of nanoseconds (past 2^53, so
// a window's differences are rounded), the last ones clamped at the limit as the command
// line's stamps past 146 years: whatever the chunks and batches, the bits of the whole series
// in one batch (a batch with a clamped point, or all within 2^53 with negative ones, was once
// fitted on the doubles alone).
TEST(series_ring, WindowsAcrossLongJumpsKeepTheirBitsOnAnyBatches) {
    // From the first stamp on, jumps of 200 days; from before it (a key's stamps can be), 50
    // days: the batches near the start all within 2^53, the windows wider.
    for (const auto& [start, days] : {std::pair<std::int64_t, std::int64_t>{4'133'195'229, 200},
                                      {-(std::int64_t{1} << 53) + 1, 50}}) {
        std::mt19937_64 draw(29);
        std::vector<std::int64_t> exact;
        std::vector<double> x, y;
        std::int64_t at = start;
        for (std::int64_t i = 0; i < 1000; ++i) {
            at += 1'000'000'000 * (1 + static_cast<std::int64_t>(draw() % 7)) +
                  static_cast<std::int64_t>(draw() % 1000);
            if (draw() % 3 == 0) at += days * 86400 * 1'000'000'000;
            exact.push_back(std::min(at, fit::exact_limit));
            x.push_back(static_cast<double>(at));
            y.push_back(static_cast<double>(at) / 5e10 + static_cast<double>(i % 5) / 50);
        }
        std::vector<fit::fit_request> requests;
        for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
            requests.push_back(make(1, 0, edges, 9));
            requests.push_back(make(2, 2, edges, 30, std::nullopt, true));
            requests.push_back(weighted(make(1, 0, edges, 16), fit::kernel_kind::epanechnikov));
        }
        std::uint64_t seed = 300;
        for (const auto& request : requests) {
            const stream_result whole = stream(request, x, y, ++seed, 100000, 100000, true, exact);
            for (const auto& [chunk, batch] : {std::pair{1, 1}, {7, 3}, {31, 40}, {500, 200}}) {
                const stream_result r =
                    stream(request, x, y, ++seed, chunk, batch, chunk == 7, exact);
                for (std::size_t i = 0; i < exact.size(); ++i) {
                    ASSERT_EQ(bits(r.value[i]), bits(whole.value[i]))
                        << i << " chunk " << chunk << " request " << &request - requests.data()
                        << " days " << days;
                    ASSERT_EQ(bits(r.error[i]), bits(whole.error[i])) << i << " chunk " << chunk;
                }
            }
        }
    }
}

// Under interp an edge centre is fitted at its anchor's window, which after a jump in x may
// start past the centre: the ring, whole and taken a centre at a time, keeps the centre's own
// point (it let it go, and read freed memory for the centre's x).
TEST(series_ring, AnEdgeCentreFarBeforeItsAnchorKeepsItsPoint) {
    const std::vector<double> x{0, 0.1, 0.2, 50, 50.5, 51};
    const std::vector<double> y{1, 2, 4, 3, 5, 4};
    for (const fit::fit_request& request : {make(0, 0, edge_rule::interp, std::nullopt, 2.0),
                                            make(1, 1, edge_rule::interp, std::nullopt, 2.0)}) {
        std::vector<double> value(x.size(), nan), error(x.size(), nan);
        fit::estimate_series(request, x, y, value, error, 1);
        const stream_result r = stream(request, x, y, 3, 10, 1, true);
        EXPECT_TRUE(r.in_order);
        for (std::size_t i = 0; i < x.size(); ++i)
            EXPECT_EQ(bits(r.value[i]), bits(value[i])) << i;
    }
}

TEST(series_ring, HoldsAboutOneWindowOfPoints) {
    const std::vector<double> x = uneven_x(60000, 9);
    const std::vector<double> y(x.size(), 1.0);
    // Windows of 101 points (or a span of about as many), chunks of up to 1000 points.
    for (const auto& request :
         {make(2, 1, edge_rule::interp, 50), make(2, 1, edge_rule::shrink, 50),
          make(2, 0, edge_rule::none, std::nullopt, 90.0)}) {
        const stream_result r = stream(request, x, y, 3, 1000, 500);
        // The bound is 2 * 5697 = 11394 points, far below the 60000 pushed, so a ring that kept
        // the whole series would fail. At about 0.9 a point, the span of 90 covers some 100
        // points.
        EXPECT_LT(r.most_held, 2 * (4096 + 1000 + 500 + 101)) << r.most_held;
    }
}

TEST(series_ring, AWindowWiderThanTheDataHoldsTheDataOnce) {
    std::vector<double> x(100000), y(100000, 2.0);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    fit::series_ring ring(make(2, 1, edge_rule::shrink, 50000000000));
    fit::ring_batch batch;
    for (std::size_t at = 0; at < x.size(); at += 1000) {
        ring.push(std::span(x).subspan(at, 1000), std::span(y).subspan(at, 1000));
        // The window reaches past every point pushed so far, so any centre could still gain
        // neighbours and none may be released before finish.
        EXPECT_EQ(ring.take(batch, 100), 0);
    }
    EXPECT_EQ(ring.points_held(), 100000);
    ring.finish();
    // One batch, since a batch is at least a window of centres: one copy of the data.
    EXPECT_EQ(ring.take(batch, 100), 100000);
    EXPECT_EQ(batch.x.size(), 100000u);
    EXPECT_TRUE(ring.done());
}

TEST(series_ring, AnInfiniteXEndsTheStreamLikeTheSeries) {
    // The window about x = inf holds no point (inf - inf is NaN): its centre still comes out.
    std::vector<double> x, y;
    for (int i = 0; i < 40; ++i) {
        x.push_back(i);
        y.push_back(i % 3);
    }
    // Infinity comes last, so x still does not go back and the span's ring accepts it.
    x.push_back(std::numeric_limits<double>::infinity());
    y.push_back(1);
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
        const auto request = make(1, 0, edges, std::nullopt, 6.0, true);
        std::vector<double> value(x.size(), nan), error(x.size(), nan);
        fit::estimate_series(request, x, y, value, error, 1);
        const stream_result r = stream(request, x, y, 8, 5, 3);
        for (std::size_t i = 0; i < x.size(); ++i) {
            EXPECT_EQ(bits(r.value[i]), bits(value[i])) << i;
            EXPECT_EQ(bits(r.error[i]), bits(error[i])) << i;
        }
    }
}

TEST(series_ring, ASpanTakesNoXThatGoesBack) {
    fit::series_ring ring(make(2, 1, edge_rule::shrink, std::nullopt, 2.0));
    // The equal 2 is taken, but 2.5 after 3 ends the push with 4 points accepted. The final 4 is
    // not taken either, though it lies above 3: push stops at the first refusal.
    const std::vector<double> x{1, 2, 2, 3, 2.5, 4}, y(6, 0.0);
    EXPECT_EQ(ring.push(x, y), 4u);
    EXPECT_EQ(ring.points_seen(), 4);
    // NaN has no order against the last x, so a span refuses it as well.
    const std::vector<double> bad{nan};
    EXPECT_EQ(ring.push(bad, bad), 0u);
    // A window of points takes any x.
    fit::series_ring points(make(2, 1, edge_rule::shrink, 2));
    // Here the window counts neighbours by index, so the order of x does not matter and all 6
    // points go in.
    EXPECT_EQ(points.push(x, y), 6u);
}

} // namespace
} // namespace fit_test
