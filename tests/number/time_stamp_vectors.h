// The time-stamp vectors of tests/data (written by time_stamp_vectors.py from Python's
// datetime and exact fractions): rows of tab-separated fields, the first naming the kind.
#pragma once

#include <fstream>
#include <string>
#include <vector>

// Calls visit(fields) for every row of `kind` (the fields after the kind) and returns how
// many there were; 0 when the file cannot be read.
template <class Visit>
int for_each_time_stamp_vector(const std::string& kind, Visit visit) {
    std::ifstream file(DYDX_TEST_DATA_DIR "/time-stamp-vectors.txt");
    std::string line;
    int count = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        for (std::size_t at = 0; at <= line.size();) {
            std::size_t tab = line.find('\t', at);
            if (tab == std::string::npos) tab = line.size();
            fields.push_back(line.substr(at, tab - at));
            at = tab + 1;
        }
        if (fields[0] != kind) continue;
        fields.erase(fields.begin());
        visit(fields);
        ++count;
    }
    return count;
}

// A double from the hexadecimal text Python's float.hex() writes.
inline double from_hex_text(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}
