// Opening the input and the output. A name that is free or an ordinary file gets a result
// file, which appears whole at the end (over the old one only with --force); anything else
// (a device, a pipe, /dev/stdout) is written as it is.
#include "cli/stream_opening.h"

#include "cli/run_end.h"
#include "platform/files.h"
#include "textio/status_code.h"

namespace cli {

namespace {

bool names_standard_stream(const std::optional<std::string>& name) {
    return !name || *name == "-";
}

std::optional<run_outcome> open_input(const options& chosen, stream_ends& ends) {
    if (names_standard_stream(chosen.input)) return std::nullopt;
    platform::open_outcome in = platform::open_for_reading(chosen.input->c_str());
    if (in.fd < 0) return failure_on(refusal_status(in.error), *chosen.input, in.error);
    ends.input_fd = in.fd;
    ends.input_name = *chosen.input;
    return std::nullopt;
}

// The refusal names the input file; a run between two standard streams knows no name.
run_outcome output_is_input(const stream_ends& ends) {
    std::string message = ends.input_fd != platform::standard_input
                              ? ends.input_name + ": the input is the output file too"
                              : "standard output: the same file as standard input";
    return {textio::failure::file_exists, std::move(message), false};
}

std::optional<run_outcome> open_output_file(const options& chosen, stream_ends& ends,
                                            platform::result_file& file) {
    const std::string& name = *chosen.output;
    platform::name_check check = platform::check_result_name(name.c_str());
    if (check.error != 0) return failure_on(refusal_status(check.error), name, check.error);
    if (check.use == platform::name_use::other) {
        platform::open_outcome out = platform::open_for_writing(name.c_str());
        if (out.fd < 0) return failure_on(refusal_status(out.error), name, out.error);
        ends.output_fd = out.fd;
        ends.output_name = name;
        return std::nullopt;
    }
    if (check.use == platform::name_use::ordinary_file) {
        if (!chosen.force) {
            int exists = platform::refusal_code(platform::refusal_kind::exists);
            return failure_on(textio::failure::file_exists, name, exists);
        }
        if (platform::same_ordinary_file(ends.input_fd, name.c_str())) return output_is_input(ends);
    }
    int error = platform::begin_result_file(name, file);
    if (error != 0) return failure_on(refusal_status(error), name, error);
    ends.output_fd = file.fd;
    ends.output_name = name;
    ends.result = &file;
    // Last: from here on an interrupt may remove the temporary at any time.
    keep_result_file(file,
                     chosen.force ? platform::placing::replace : platform::placing::never_replace);
    return std::nullopt;
}

} // namespace

std::optional<run_outcome> open_stream_ends(const options& chosen, stream_ends& ends,
                                            platform::result_file& file) {
    ends = {platform::standard_input, "standard input", platform::standard_output,
            "standard output"};
    if (std::optional<run_outcome> refused = open_input(chosen, ends)) return refused;
    if (!names_standard_stream(chosen.output)) return open_output_file(chosen, ends, file);
    if (platform::same_ordinary_file(ends.input_fd, platform::standard_output))
        return output_is_input(ends);
    return std::nullopt;
}

} // namespace cli
