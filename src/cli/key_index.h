// The -g keys of a run by their texts: an open-addressed table of 8-byte entries (a tag of the
// text's hash and the key's number), the texts held by the caller. So no text is held twice
// (10^6 keys of one point each), and a row's lookup reads one entry beside its key's own
// state (a node a key, then its text, were two cache misses a row over 10^4 keys).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

namespace cli {

class key_index {
  public:
    // The number of the key of `text`; a new text becomes key `count` (the keys so far).
    // text_of(k) is key k's text.
    template <typename TextOf>
    std::size_t find_or_add(std::string_view text, std::size_t count, const TextOf& text_of) {
        const std::size_t hash = std::hash<std::string_view>{}(text);
        if (2 * (count + 1) > slots_.size()) grow(count, text_of);
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            entry& e = slots_[at];
            if (e.key_plus_one == 0) {
                if (count >= std::uint32_t(-1)) throw std::bad_alloc();
                e = {tag_of(hash), static_cast<std::uint32_t>(count + 1)};
                return count;
            }
            if (e.tag == tag_of(hash) && text_of(e.key_plus_one - 1) == text)
                return e.key_plus_one - 1;
        }
    }

    template <typename TextOf>
    std::optional<std::size_t> find(std::string_view text, const TextOf& text_of) const {
        if (slots_.empty()) return std::nullopt;
        const std::size_t hash = std::hash<std::string_view>{}(text);
        for (std::size_t at = hash & mask();; at = (at + 1) & mask()) {
            const entry& e = slots_[at];
            if (e.key_plus_one == 0) return std::nullopt;
            if (e.tag == tag_of(hash) && text_of(e.key_plus_one - 1) == text)
                return e.key_plus_one - 1;
        }
    }

  private:
    struct entry {
        std::uint32_t tag = 0;
        std::uint32_t key_plus_one = 0; // 0: empty
    };
    static std::uint32_t tag_of(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }
    std::size_t mask() const { return slots_.size() - 1; }

    // Twice the room (at least 16 entries), the keys placed again: at most half full.
    template <typename TextOf>
    void grow(std::size_t count, const TextOf& text_of) {
        std::vector<entry> old(slots_.empty() ? 16 : 2 * slots_.size());
        old.swap(slots_);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t hash = std::hash<std::string_view>{}(text_of(k));
            std::size_t at = hash & mask();
            while (slots_[at].key_plus_one != 0)
                at = (at + 1) & mask();
            slots_[at] = {tag_of(hash), static_cast<std::uint32_t>(k + 1)};
        }
    }

    std::vector<entry> slots_; // empty or of a power of two
};

} // namespace cli
