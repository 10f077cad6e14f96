// Resolving typed file names: trimming the field, the reserved words, the absolute path.
#include "textio/file_names.h"

#include "platform/files.h"
#include "textio/fixed_line_reader.h"

#include <algorithm>

namespace textio {

namespace {

struct reserved_word {
    std::string_view word;
    name_target target;
    bool with_extension;         // CON.DAT still means CON; CONOUT$.DAT is an ordinary file
    std::string_view fixed_name; // the connection's name when it is not the word as typed
};

constexpr reserved_word reserved_words[] = {
    {"CON", name_target::console, true, {}},
    {"CONOUT$", name_target::standard_output, false, {}},
    {"CONIN$", name_target::standard_input, false, {}},
    {"USER", name_target::standard_output, false, {}},
    {"ERR", name_target::standard_error, false, {}},
    // The devices, opened where the platform has them; AUX and LINE stand for COM1.
    {"NUL", name_target::device, true, {}},
    {"COM1", name_target::device, true, "COM1"},
    {"AUX", name_target::device, true, "COM1"},
    {"LINE", name_target::device, false, "COM1"},
    {"PRN", name_target::device, true, {}},
    {"COM2", name_target::device, true, {}},
    {"COM3", name_target::device, true, {}},
    {"COM4", name_target::device, true, {}},
    {"LPT1", name_target::device, false, {}},
    {"LPT2", name_target::device, false, {}},
    {"LPT3", name_target::device, false, {}},
    {"LPT4", name_target::device, false, {}},
};

// ASCII only: bytes above 127 are compared as they are, whatever the locale.
char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_word(std::string_view typed, std::string_view word) {
    return std::equal(typed.begin(), typed.end(), word.begin(), word.end(),
                      [](char a, char b) { return upper(a) == b; });
}

std::string_view trimmed(std::string_view field) {
    std::size_t first = std::min(field.find_first_not_of(' '), field.size());
    std::size_t last = field.find_last_not_of(std::string_view(" \0", 2));
    return last == std::string_view::npos || last < first ? std::string_view{}
                                                          : field.substr(first, last + 1 - first);
}

// The reserved word the name stands for, with `stem` set to the name cut at its last dot.
const reserved_word* find_reserved(std::string_view name, std::string_view& stem) {
    if (platform::has_folder_part(name)) return nullptr;
    std::size_t dot = name.rfind('.');
    stem = name.substr(0, dot);
    bool extension = dot != std::string_view::npos && dot + 1 < name.size();
    for (const reserved_word& w : reserved_words)
        if (same_word(stem, w.word) && (w.with_extension || !extension)) return &w;
    return nullptr;
}

} // namespace

resolved_name resolve_file_name(std::string_view name_field) {
    std::string_view name = trimmed(name_field);
    if (name.empty()) return {}; // opened as it is, and found by no one
    if (name.find('\0') != std::string_view::npos || name.back() == line_too_long_mark) {
        if (name.back() == line_too_long_mark) name = trimmed(name.substr(0, name.size() - 1));
        return {name_target::bad_name, std::string(name), {}};
    }
    std::string_view stem;
    if (const reserved_word* w = find_reserved(name, stem)) {
        std::string word(w->fixed_name.empty() ? stem : w->fixed_name);
        if (w->target != name_target::device) return {w->target, word, {}};
        std::string device = platform::device_path(w->fixed_name.empty() ? w->word : w->fixed_name);
        return {device.empty() ? name_target::missing_device : name_target::device, word, device};
    }
    std::string path = platform::absolute_path(name);
    if (path.size() >= platform::path_limit) path = name; // the typed name still opens it
    return {name_target::file, path, path};
}

} // namespace textio
