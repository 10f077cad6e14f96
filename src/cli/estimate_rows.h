// The estimation step: the batches of ready centres a chunk took (one per y column from the
// rings, or a row plan's) fitted into a row batch, which the printers only format. The fit
// runs on the calling thread.
#pragma once

#include "cli/common/row_batch.h"
#include "cli/line_plan.h"
#include "fit/series_ring.h"

#include <cstddef>
#include <vector>

namespace cli {

// Scratch space of estimate_plan, reused from chunk to chunk.
struct estimate_scratch {
    std::vector<double> values, errors;
    std::vector<std::size_t> starts; // each batch's first centre among all
};

// `batches`: one per y column, all of the same centres; every field present. A batch whose
// windows are work enough is fitted on up to `fit_threads` threads (the fit decides how many
// from its windows and their width, fit::estimate_batch), so that a wide window's batch does
// not hold one worker while the others wait; the bits do not depend on them.
void estimate_rings(const std::vector<fit::ring_batch>& batches, row_batch& rows,
                    unsigned fit_threads = 1);

// The plan's lines, each field read from the batch the plan names, or absent.
void estimate_plan(const line_plan& plan, row_batch& rows, estimate_scratch& scratch,
                   unsigned fit_threads = 1);

} // namespace cli
