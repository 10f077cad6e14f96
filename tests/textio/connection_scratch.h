// Test support for connections: a scratch folder of real files, system-call wrappers that
// log or refuse, and the quoting of paths inside a death test's expected output.
#pragma once

#include "platform/posix/syscall_table.h"
#include "textio/connection_table.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace connection_test {

class scratch_folder {
  public:
    scratch_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dydx-conn-XXXXXX");
        path_ = ::mkdtemp(pattern.data());
    }
    ~scratch_folder() { std::filesystem::remove_all(path_); }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::string make(const std::string& name, const std::string& content = {}) const {
        std::ofstream(*this / name, std::ios::binary) << content;
        return *this / name;
    }

  private:
    std::string path_;
};

// The bytes of a file, or "(none)" when it does not exist.
inline std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(none)";
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `text` as an extended regular expression that matches only itself.
inline std::string as_regex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// A close that says which descriptor it closes on standard error, so a death test's
// output shows the order of closes and reports.
inline int logged_close(int fd) {
    std::string line = "close " + std::to_string(fd) + "\n";
    ssize_t written = ::write(2, line.data(), line.size());
    (void)written;
    return ::close(fd);
}

// A scratch folder for each test; afterwards the real system calls are restored and the
// file connections released, so that no test sees what another left.
class connection_fixture : public ::testing::Test {
  protected:
    void TearDown() override {
        platform::sys = platform::real_syscalls;
        textio::release_connection(textio::input_unit);
        textio::release_connection(textio::output_unit);
    }
    scratch_folder folder;
};

} // namespace connection_test
