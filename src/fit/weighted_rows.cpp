// The residuals of a weighted window's rows, each fitted value by Horner's rule in u.
#include "fit/weighted_rows.h"

namespace fit {

void row_residuals(const weighted_rows& rows, std::span<const double> c, std::vector<double>& e) {
    e.resize(rows.size());
    for (std::size_t j = 0; j < rows.size(); ++j) {
        const double u = rows.du[j] / rows.scale;
        double p = 0;
        for (std::size_t m = c.size(); m-- > 0;)
            p = p * u + c[m];
        e[j] = rows.b[j] - rows.root[j] * p;
    }
}

} // namespace fit
