// The windows the choosing reading of -w auto found, by series (y column, -g key and
// --max-gap piece), for the fitting run: each ring made takes its own series' request.
#pragma once

#include "fit/fit_request.h"
#include "fit/window_choice.h"
#include "fit/window_schedule.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class series_windows {
  public:
    // The choice of column `column`'s piece `piece` (counted from 0 in the key's points of
    // that column, as the row sequencer counts them) of the key `key` ("" without -g).
    // `schedule`, if any: a window per centre (-w auto-local) around the choice.
    void add(std::size_t column, std::string_view key, std::int32_t piece,
             const fit::window_choice& choice,
             std::shared_ptr<const fit::window_schedule> schedule = nullptr);

    // `base` (in x's units) with that series' window; `base` itself for a series the choice
    // did not see (one after a line the run refuses).
    fit::fit_request request_for(const fit::fit_request& base, std::size_t column,
                                 std::string_view key, std::int32_t piece) const;

    bool empty() const { return by_key_.empty(); }

  private:
    struct chosen {
        fit::window_choice choice;
        std::shared_ptr<const fit::window_schedule> schedule;
    };
    // By key, then column, then piece: one entry a key, since a run may hold 10^6 keys.
    std::map<std::string, std::vector<std::vector<chosen>>, std::less<>> by_key_;
};

} // namespace cli
