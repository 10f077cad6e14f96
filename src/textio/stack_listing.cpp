// STUB: replaced by the stack listing.
#include "textio/stack_listing.h"

namespace textio {

std::string format_stack_listing(const std::vector<platform::stack_frame>&) {
    return {};
}
void write_stack_listing(int, std::uintptr_t) {}

} // namespace textio
