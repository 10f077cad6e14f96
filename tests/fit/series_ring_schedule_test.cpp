// The ring under a window schedule: each centre the bits estimate_local gives it, for any
// chunks, batches and threads and every edge rule; and the checks of a schedule.
#include "fit/series_ring.h"
#include "fit/window_choice_local.h"
#include "fit/window_schedule.h"

#include "request_maker.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace fit_test {
namespace {

using fit::edge_rule;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Gives NaN one pattern whatever its payload or sign, so two NaN results compare equal. Other
// values keep their own bits, so 0.0 and -0.0 count as different.
std::uint64_t bits(double d) {
    return std::isnan(d) ? 0x7ff8000000000000 : std::bit_cast<std::uint64_t>(d);
}

// Value and error stay NaN at a centre that no batch contained; `handed` tells that case from a
// centre handed out with a NaN result.
struct streamed {
    std::vector<double> value, error;
    std::vector<bool> handed; // the centres handed out
    std::int64_t most_held = 0;
};

// Random chunks (0 among them) pushed, random batches taken (as offered or exactly).
streamed stream(const fit::fit_request& request, const std::vector<double>& x,
                const std::vector<double>& y, std::uint64_t seed, std::size_t most_chunk,
                std::int64_t most_batch, bool exactly) {
    std::mt19937_64 draw(seed);
    streamed r{std::vector<double>(x.size(), nan), std::vector<double>(x.size(), nan),
               std::vector<bool>(x.size(), false)};
    fit::series_ring ring(request);
    fit::ring_batch batch;
    std::int64_t next = 0;
    const auto drain = [&] {
        // Between 1 and most_batch, which must be positive for the modulo. The size is drawn once
        // per drain, so its batches all ask for the same number.
        const std::int64_t wanted = 1 + static_cast<std::int64_t>(draw() % most_batch);
        // A take of 0 ends the drain: no further centre can be had until more points are pushed or
        // the series is finished.
        while (const std::int64_t n =
                   exactly ? ring.take_exactly(batch, wanted) : ring.take(batch, wanted)) {
            // Batches may not overlap or go back, but a gap is allowed, since under edges none the
            // first centres can be skipped.
            EXPECT_GE(batch.centres.first, next);
            next = batch.centres.last;
            std::vector<double> v(n, nan), e(n, nan);
            // One to four threads, drawn anew for each batch, so the thread count varies within
            // one series too.
            fit::estimate_batch(batch, v, e, 1 + static_cast<unsigned>(draw() % 4));
            for (std::int64_t k = 0; k < n; ++k) {
                const auto i = static_cast<std::size_t>(batch.centres.first + k);
                r.value[i] = v[k];
                r.error[i] = e[k];
                r.handed[i] = true;
                EXPECT_EQ(batch.centre_x(batch.centres.first + k), x[i]);
            }
        }
    };
    for (std::size_t at = 0; at < x.size();) {
        // A draw of 0 pushes an empty chunk and leaves `at` where it was; the loop goes on until a
        // later draw moves it.
        const std::size_t n = std::min(x.size() - at, draw() % (most_chunk + 1));
        EXPECT_EQ(ring.push(std::span(x).subspan(at, n), std::span(y).subspan(at, n)), n);
        at += n;
        // Read after the push and before the drain, while the new chunk is still held in full.
        r.most_held = std::max(r.most_held, ring.points_held());
        drain();
    }
    // The last centres may wait for points to their right. Only finish() tells the ring that none
    // will come, so a second drain is needed before done() can hold.
    ring.finish();
    drain();
    EXPECT_TRUE(ring.done());
    return r;
}

// Rungs that change often and sharply, a wide one at the start (under edges none its first
// centres get no window, then a narrow run's do, then a wide one's do not: a hole of NaN).
fit::local_windows jumpy_windows(std::size_t n, std::uint64_t seed) {
    fit::local_windows w;
    w.rung_widths = {3, 5, 8, 12, 30};
    std::mt19937_64 draw(seed);
    w.rung.assign(n, 0);
    std::size_t i = 0;
    // Pairs of rung and run length: centres 0-5 at half width 30, 6-15 at 3, 16-24 at 30. The
    // random runs begin at centre 25.
    const std::vector<std::pair<std::int8_t, std::size_t>> start{{4, 6}, {0, 10}, {4, 9}};
    for (const auto& [rung, length] : start)
        for (std::size_t k = 0; k < length && i < n; ++k)
            w.rung[i++] = rung;
    while (i < n) {
        const auto rung = static_cast<std::int8_t>(draw() % 5);
        // Runs of 1 to 40 centres, often shorter than the widest window of 61 points, so one
        // window can span several runs.
        const std::size_t length = 1 + draw() % 40;
        for (std::size_t k = 0; k < length && i < n; ++k)
            w.rung[i++] = rung;
    }
    return w;
}

fit::fit_request scheduled(fit::fit_request request, const fit::local_windows& w) {
    auto schedule = std::make_shared<fit::window_schedule>(fit::schedule_of(w));
    // The widest half width is read before the schedule is moved from on the next line. It
    // replaces whatever half width the request came with.
    request.half_width = schedule->widest();
    request.schedule = std::move(schedule);
    return request;
}

TEST(ScheduledRing, EachCentreAsEstimateLocalOnAnyChunksBatchesAndThreads) {
    const std::size_t n = 700;
    std::vector<double> x, y;
    std::mt19937_64 noise(9);
    for (std::size_t i = 0; i < n; ++i) {
        // Steps of 0.07, 0.1 and 0.13 in turn: uneven, yet always rising.
        x.push_back(0.1 * static_cast<double>(i) + (i % 3 == 0 ? 0.03 : 0.0));
        y.push_back(std::sin(x.back()) * x.back() + static_cast<double>(noise() % 100) / 1e3);
    }
    std::vector<fit::fit_request> bases;
    for (const edge_rule edges : {edge_rule::none, edge_rule::interp, edge_rule::shrink}) {
        bases.push_back(make(1, 1, edges, 1));                     // today's slopes
        bases.push_back(make(2, 2, edges, 1, std::nullopt, true)); // with errors
        bases.push_back(weighted(make(3, 1, edges, 1, std::nullopt, true),
                                 fit::kernel_kind::tricube, fit::error_kind::hc3));
    }
    std::uint64_t seed = 0;
    for (const fit::fit_request& base : bases) {
        // Each base runs on forced jumps and on the windows chosen from the data itself.
        std::vector<fit::local_windows> choices{jumpy_windows(n, ++seed),
                                                fit::choose_local_windows(base, x, y, 1)};
        for (const fit::local_windows& w : choices) {
            std::vector<double> value(n), error(n);
            fit::estimate_local(base, x, y, w, value, error, 1);
            const fit::fit_request request = scheduled(base, w);
            ASSERT_EQ(fit::validate(request), fit::request_fault::none);
            // From single points up to chunks that can hold all 700 at once. The bound on points
            // held, at the end of the loop, is 188 for the pair 1 and 1, and 326 for 90 and 50.
            for (const auto& [chunk, batch] : {std::pair{1, 1}, {7, 3}, {90, 50}, {2000, 5000}})
                for (const bool exactly : {false, true}) {
                    const streamed r = stream(request, x, y, ++seed, chunk, batch, exactly);
                    for (std::size_t i = 0; i < n; ++i) {
                        const auto h = w.rung_widths[static_cast<std::size_t>(w.rung[i])];
                        // Under edges none only the ends' centres without a window of their
                        // own are left out; a hole between two that have one is NaN.
                        if (!r.handed[i]) {
                            EXPECT_EQ(base.edges, edge_rule::none) << i;
                            EXPECT_TRUE(std::isnan(value[i])) << i;
                            continue;
                        }
                        // Holes are compared here as well: a NaN handed out must meet a NaN from
                        // estimate_local.
                        ASSERT_EQ(bits(r.value[i]), bits(value[i]))
                            << fit::name_of(base.edges) << " centre " << i << " h " << h
                            << " chunk " << chunk << " batch " << batch;
                        // Errors are compared only where the request asks for them.
                        if (base.errors) {
                            ASSERT_EQ(bits(r.error[i]), bits(error[i])) << i;
                        }
                    }
                    // Two of the widest window, and a chunk and a batch taken at once.
                    EXPECT_LE(r.most_held, 2 * (2 * 30 + 1) + chunk + batch + 64);
                }
        }
    }
}

TEST(ScheduledRing, HandsOutEveryCentreThatHasAWindowUnderEdgesNone) {
    const std::size_t n = 200;
    const fit::local_windows w = jumpy_windows(n, 3);
    std::vector<double> x, y;
    for (std::size_t i = 0; i < n; ++i) {
        x.push_back(static_cast<double>(i));
        y.push_back(std::cos(0.05 * x.back()));
    }
    const streamed r = stream(scheduled(make(1, 1, edge_rule::none, 1), w), x, y, 5, 13, 9, false);
    // Centres 0-5 (half width 30) have none, 6-15 (3) have, 16-24 (30) do not: a hole.
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(r.handed[i]) << i;
    // Centre 6 is the first whose window fits: with half width 3 it starts at point 3.
    for (std::size_t i = 6; i < 16; ++i)
        EXPECT_TRUE(r.handed[i] && std::isfinite(r.value[i])) << i;
    // Centre 24 would need points from -6 on. These centres are still handed out, as NaN, because
    // they lie between centres that have windows.
    for (std::size_t i = 16; i < 25; ++i)
        EXPECT_TRUE(r.handed[i] && std::isnan(r.value[i])) << i;
}

TEST(ScheduledRing, ValidationRefusesAnUnsoundSchedule) {
    // Half width 2 from centre 0 and 4 from centre 10. The request built below carries the widest,
    // 4, as its half width.
    fit::window_schedule good{{2, 4}, {0, 10}, {0, 1}};
    const auto with = [](fit::window_schedule s, int order, bool span) {
        fit::fit_request r =
            make(order, 1, edge_rule::none, span ? std::nullopt : std::optional<std::int64_t>(4),
                 span ? std::optional<double>(2.0) : std::nullopt);
        r.schedule = std::make_shared<fit::window_schedule>(std::move(s));
        return fit::validate(r);
    };
    EXPECT_EQ(with(good, 2, false), fit::request_fault::none);
    // Each copy breaks one rule: two runs starting at centre 0, no run covering centre 0, a rung
    // index of 2 with only two widths, and a half width too small for the order.
    fit::window_schedule unordered = good, late = good, lost = good, narrow = good;
    unordered.run_first = {0, 0};
    late.run_first = {1, 10};
    lost.run_rung = {0, 2};
    narrow.rung_widths = {1, 4};
    // Order 3 matters for `narrow`: half width 1 gives 3 points, fewer than the 4 coefficients of
    // a cubic. The empty schedule has no runs at all.
    for (const auto& bad : {unordered, late, lost, narrow, fit::window_schedule{}})
        EXPECT_EQ(with(bad, 3, false), fit::request_fault::schedule_not_sound);
    // The same schedule and order passed above with a half width, so the span alone causes the
    // refusal.
    EXPECT_EQ(with(good, 2, true), fit::request_fault::schedule_not_sound); // a span
}

} // namespace
} // namespace fit_test
