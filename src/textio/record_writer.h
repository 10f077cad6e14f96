// The free-form record writer: one call writes one list of items as lines of at most 80
// characters, each handed to the platform with its CR LF the moment it is complete.
#pragma once

#include "textio/connection.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

namespace textio {

inline constexpr std::size_t record_length = 80;

struct item {
    enum class kind { text, integer, real };
    kind type;
    std::string_view text{};
    std::int32_t integer = 0;
    double real = 0;

    item(std::string_view t) : type(kind::text), text(t) {}
    item(const char* t) : type(kind::text), text(t) {}
    item(std::int32_t i) : type(kind::integer), integer(i) {}
    item(double d) : type(kind::real), real(d) {}
};

// Writes the items; a refused write ends the run with report 38, a write on a read-only
// connection with report 47.
void write_free_form(connection& c, std::initializer_list<item> items);
void write_free_form(connection& c, std::span<const item> items);

} // namespace textio
