// Naming the estimate columns from the fit and the y columns.
#include "cli/column_names.h"

namespace cli {

std::vector<std::string> y_labels(const input_layout& layout) {
    if (!layout.y_names.empty()) return layout.y_names;
    std::vector<std::string> labels{"col" + std::to_string(layout.y_column + 1)};
    for (std::size_t column : layout.more_y_columns)
        labels.push_back("col" + std::to_string(column + 1));
    return labels;
}

std::vector<std::string> estimate_names(const fit::fit_request& fit,
                                        const std::vector<std::string>& labels) {
    const bool today = labels.size() == 1 && fit.order == 1 && fit.derivative == 1;
    std::vector<std::string> names;
    for (const std::string& label : labels) {
        // Appended rather than "d" + ..., which trips a false -Werror=restrict of g++ 12 at -O3.
        std::string name = "dydx";
        if (!today) name = std::string("d").append(std::to_string(fit.derivative)) + "_" + label;
        names.push_back(name);
        if (fit.errors) names.push_back("se_" + name);
    }
    return names;
}

} // namespace cli
