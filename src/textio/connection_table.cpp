// STUB: replaced by the connection table.
#include "textio/connection_table.h"

#include "textio/reports.h"

#include <map>
#include <memory>

namespace textio {

namespace {
std::map<std::int32_t, std::unique_ptr<connection>> table;
} // namespace

int read_stream(const connection& c) {
    return c.kind == stream_kind::console ? 0 : c.stream;
}
int write_stream(const connection& c) {
    return c.kind == stream_kind::console ? 1 : c.stream;
}

connection* find_connection(std::int32_t number) {
    auto it = table.find(number);
    return it == table.end() ? nullptr : it->second.get();
}

connection& connection_for(std::int32_t number) {
    if (connection* c = find_connection(number)) return *c;
    auto c = std::make_unique<connection>();
    c->number = number;
    c->kind = stream_kind::standard_stream;
    c->stream = number == console_input ? 0 : 1;
    c->name = number == console_input ? "CONIN$" : "CONOUT$";
    return *(table[number] = std::move(c));
}

void connect_file(std::int32_t number, std::string_view name_field, file_status status) {
    std::string path(name_field);
    while (!path.empty() && path.back() == ' ')
        path.pop_back();
    auto c = std::make_unique<connection>();
    c->number = number;
    c->name = path;
    auto opened = status == file_status::old_file ? platform::open_existing(path.c_str(), false)
                                                  : platform::create_new(path.c_str(), true);
    if (opened.fd < 0) fail_io(failure::file_not_found, *c);
    c->stream = opened.fd;
    table[number] = std::move(c);
}

void release_connection(std::int32_t number) {
    auto it = table.find(number);
    if (it == table.end()) return;
    if (it->second->kind == stream_kind::file) platform::close_file(it->second->stream);
    table.erase(it);
}

void release_all_connections() {}

} // namespace textio
