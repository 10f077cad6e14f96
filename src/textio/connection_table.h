// The connection table: connecting files by name, the console connections, releases and the
// end-of-run pass.
#pragma once

#include "platform/files.h"
#include "textio/connection.h"
#include "textio/connection_opening.h"

#include <cstdint>
#include <string_view>

namespace textio {

// Connection numbers of the tool.
inline constexpr std::int32_t console_input = -4;  // standard input, named CONIN$
inline constexpr std::int32_t console_output = -1; // standard output, named CONOUT$
inline constexpr std::int32_t input_unit = 7;      // the input file
inline constexpr std::int32_t output_unit = 8;     // the output file

// Width of the file-name fields typed at the console: the platform's path limit, so that no
// name is ever cut.
inline constexpr std::size_t name_field_width = platform::path_limit;

// The connection of a number. The two console numbers come into being at their first use;
// any other number must be connected.
connection& connection_for(std::int32_t number);

// The connection of a number, or nullptr when it is not connected.
connection* find_connection(std::int32_t number);

// Connects `number` to the file named by the blank-padded field, or ends the run with the
// report for the refusal.
void connect_file(std::int32_t number, std::string_view name_field, file_status status);

// Releases a connection: writes nothing, closes a file or device, keeps a standard stream.
// A number that is not connected is passed over.
void release_connection(std::int32_t number);

// The end-of-run pass: releases every connection still connected, passing over one that is
// busy in a transfer on another thread. Runs at most once per run.
void release_all_connections();

// A line write and an end of the run on another thread (a console event). The process must
// not die in the middle of a write, since the platform may then leave part of the line in
// the file: a write in progress is let finish, and none starts once the end has begun.
// begin_line_write returns only when the write may go ahead; end_line_write follows it.
void begin_line_write(connection& c);
void end_line_write(connection& c);

// Called by the thread that ends the run: no write starts from here on, and the call returns
// when every write in progress to a file has finished.
void stop_line_writes();

} // namespace textio
