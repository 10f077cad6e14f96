// The grouping of a chunk's points by key: an open-addressed table of the chunk's keys (their
// texts read from the points), then the points placed key after key by counting.
#include "cli/input/key_groups.h"

#include <functional>
#include <limits>

namespace cli {

namespace {

std::size_t hash_of(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

// Twice the room, the keys placed again: the table at most half full.
void grow(std::string_view key_bytes, std::span<const std::size_t> key_ends, key_groups& out) {
    out.slots.assign(2 * out.slots.size(), 0);
    const std::size_t mask = out.slots.size() - 1;
    for (std::size_t k = 0; k < out.first.size(); ++k) {
        std::size_t at = hash_of(key_text(key_bytes, key_ends, out.first[k])) & mask;
        while (out.slots[at] != 0)
            at = (at + 1) & mask;
        out.slots[at] = static_cast<std::uint32_t>(k + 1);
    }
}

// Local key number of point i's text, a new one (numbered out.first.size()) added.
std::uint32_t local_key(std::string_view key_bytes, std::span<const std::size_t> key_ends,
                        std::size_t i, key_groups& out) {
    const std::string_view text = key_text(key_bytes, key_ends, i);
    if (2 * (out.first.size() + 1) > out.slots.size()) grow(key_bytes, key_ends, out);
    const std::size_t mask = out.slots.size() - 1;
    for (std::size_t at = hash_of(text) & mask;; at = (at + 1) & mask) {
        const std::uint32_t k = out.slots[at];
        if (k == 0) {
            out.first.push_back(static_cast<std::uint32_t>(i));
            out.slots[at] = static_cast<std::uint32_t>(out.first.size());
            return out.slots[at] - 1;
        }
        if (key_text(key_bytes, key_ends, out.first[k - 1]) == text) return k - 1;
    }
}

} // namespace

void group_by_key(std::string_view key_bytes, std::span<const std::size_t> key_ends,
                  key_groups& out, std::size_t least_points_per_key) {
    out.clear();
    const std::size_t count = key_ends.size();
    if (count == 0 || count >= std::numeric_limits<std::uint32_t>::max()) return;
    out.slots.assign(16, 0); // grown with the chunk's keys
    out.ids.resize(count);
    // Too many keys for the grouping to pay (the row sequencer goes row by row): none.
    const std::size_t most_keys = count / least_points_per_key;
    for (std::size_t i = 0; i < count; ++i) {
        out.ids[i] = local_key(key_bytes, key_ends, i, out);
        if (out.first.size() > most_keys) {
            out.clear();
            return;
        }
    }
    out.starts.assign(out.first.size() + 1, 0);
    for (const std::uint32_t k : out.ids)
        ++out.starts[k + 1];
    for (std::size_t k = 1; k < out.starts.size(); ++k)
        out.starts[k] += out.starts[k - 1];
    out.order.resize(count);
    std::vector<std::uint32_t>& next = out.slots; // reused: each key's next place
    next.assign(out.starts.begin(), out.starts.end() - 1);
    for (std::size_t i = 0; i < count; ++i)
        out.order[next[out.ids[i]]++] = static_cast<std::uint32_t>(i);
}

} // namespace cli
