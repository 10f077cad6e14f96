// The peer decimal-to-double vectors of tests/data: each line the bits of the correctly
// rounded double, then its decimal text.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

// Calls visit(text, bits) for every vector and returns how many there were; 0 when the file
// cannot be read.
template <class Visit>
int for_each_peer_vector(Visit visit) {
    std::ifstream file(DYDX_TEST_DATA_DIR "/decimal-to-double.txt");
    std::string line;
    int count = 0;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string bits, text;
        fields >> bits >> text;
        visit(text, std::stoull(bits, nullptr, 16));
        ++count;
    }
    return count;
}
