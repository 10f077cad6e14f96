// The platform's code for each kind of refusal: its kind comes back from it, and the system
// has words for it, on every platform.
#include "platform/files.h"

#include <gtest/gtest.h>

namespace {

using platform::refusal_kind;

TEST(RefusalCode, EachKindComesBackWithTheSystemsText) {
    const refusal_kind kinds[] = {
        refusal_kind::not_found,   refusal_kind::denied,    refusal_kind::exists,
        refusal_kind::bad_name,    refusal_kind::no_device, refusal_kind::too_many_files,
        refusal_kind::broken_pipe, refusal_kind::no_memory, refusal_kind::other,
    };
    for (refusal_kind kind : kinds) {
        int code = platform::refusal_code(kind);
        EXPECT_NE(code, 0);
        EXPECT_EQ(platform::classify_refusal(code), kind) << code;
        EXPECT_FALSE(platform::error_text(code).empty()) << code;
    }
}

} // namespace
