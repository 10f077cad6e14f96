// Naming the estimate columns from the fit and the y columns.
#include "cli/output/column_names.h"

namespace cli {

namespace {

// Names are built one y column at a time, each standard error's name directly after its
// estimate's, to match the order of the numbers in a line.
std::string label_of(const column_choice& column) {
    return column.name.empty() ? "col" + std::to_string(column.number) : column.name;
}

} // namespace

std::vector<std::string> estimate_names(const fit::fit_request& fit,
                                        const std::vector<column_choice>& y) {
    const bool today = y.size() == 1 && fit.order == 1 && fit.derivative == 1;
    std::vector<std::string> names;
    for (const column_choice& column : y) {
        // Appended rather than "d" + ..., which trips a false -Werror=restrict of g++ 12 at -O3.
        std::string name = "dydx";
        if (!today)
            name = std::string("d").append(std::to_string(fit.derivative)) + "_" + label_of(column);
        names.push_back(name);
        if (fit.errors) names.push_back("se_" + name);
    }
    return names;
}

} // namespace cli
