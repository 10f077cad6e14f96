// The table from a settled format to its printer.
#include "cli/output/printer.h"

namespace cli {

namespace {

constexpr struct {
    output_format format;
    std::unique_ptr<printer> (*make)(output_format);
} printers[] = {
    {output_format::fields, make_fields_printer},
    {output_format::csv, make_separated_printer},
    {output_format::tsv, make_separated_printer},
    {output_format::semicolons, make_separated_printer},
    {output_format::json, make_json_printer},
};

} // namespace

std::unique_ptr<printer> make_printer(output_format format) {
    for (const auto& row : printers)
        if (row.format == format) return row.make(format);
    return make_separated_printer(output_format::csv); // follow_input settles before a printer
}

} // namespace cli
