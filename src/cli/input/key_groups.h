// A chunk's -g points grouped by their keys' texts, on the parse worker: the row sequencer
// then looks each key up once a chunk, not once a row, and takes a key's points in a run
// while its state is in the cache (bench/run_parts.sh's -g runs).
#pragma once

#include "cli/common/tuning.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace cli {

struct key_groups {
    // Local key k (in order of first appearance in the chunk) has the points
    // order[starts[k]] .. order[starts[k + 1] - 1], in line order; its text is that of its
    // first point, first[k].
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> starts;
    std::vector<std::uint32_t> order;
    std::vector<std::uint32_t> ids;   // each point's local key, while grouping
    std::vector<std::uint32_t> slots; // the texts' table: local key + 1, 0 for none
    bool empty() const { return first.empty(); }
    void clear() {
        first.clear();
        starts.clear();
        order.clear();
    }
};

// The points' keys (point i's text ends at key_ends[i] in key_bytes) grouped into `out`;
// none when the keys have fewer than `least_points_per_key` points each on average.
void group_by_key(std::string_view key_bytes, std::span<const std::size_t> key_ends,
                  key_groups& out,
                  std::size_t least_points_per_key = tuning::grouped_points_per_key);

// Point i's key text.
inline std::string_view key_text(std::string_view key_bytes, std::span<const std::size_t> key_ends,
                                 std::size_t i) {
    const std::size_t from = i == 0 ? 0 : key_ends[i - 1];
    return key_bytes.substr(from, key_ends[i] - from);
}

} // namespace cli
