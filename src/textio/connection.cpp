// The streams a transfer on a connection uses.
#include "textio/connection.h"

#include "platform/files.h"

namespace textio {

int read_stream(const connection& c) {
    return c.kind == stream_kind::console ? platform::standard_input : c.stream;
}

int write_stream(const connection& c) {
    return c.kind == stream_kind::console ? platform::standard_output : c.stream;
}

} // namespace textio
