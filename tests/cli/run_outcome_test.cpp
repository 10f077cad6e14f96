// The command line's status for a refused open: the dialogue's report for the same refusal,
// but where the command line departs from it (no memory is 41 wherever it is found).
#include "cli/run_outcome.h"
#include "platform/files.h"
#include "textio/refusal_statuses.h"

#include <gtest/gtest.h>

namespace {

using platform::refusal_kind;

TEST(RunOutcome, StatusOfARefusedOpen) {
    const struct {
        refusal_kind kind;
        int status;
    } rows[] = {
        {refusal_kind::not_found, 29},   {refusal_kind::denied, 9},
        {refusal_kind::exists, 10},      {refusal_kind::bad_name, 43},
        {refusal_kind::no_device, 42},   {refusal_kind::too_many_files, 30},
        {refusal_kind::broken_pipe, 30}, {refusal_kind::other, 30},
        {refusal_kind::no_memory, 41}, // the dialogue gives 30 with the system's text
    };
    for (const auto& row : rows)
        EXPECT_EQ(cli::refusal_status(platform::refusal_code(row.kind)), row.status) << row.status;
    EXPECT_EQ(textio::refusal_status_of(refusal_kind::no_memory).report, 30);
}

TEST(RunOutcome, FailureLines) {
    cli::run_outcome o =
        cli::failure_on(38, "out.csv", platform::refusal_code(refusal_kind::not_found));
    EXPECT_EQ(o.status, 38);
    EXPECT_EQ(o.message,
              "out.csv: " + platform::error_text(platform::refusal_code(refusal_kind::not_found)));
    EXPECT_EQ(cli::failure_on(30, "x", 987654).message,
              "x: FormatMessage failed for sysmem message number 987654");
}

} // namespace
