// The stack walker: return addresses from the unwinder, then the module, routine, line and
// source file of each from the program's debug information, with the compiler's libbacktrace.
#include "platform/stack_walk.h"

#include <backtrace.h>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <memory>

namespace platform {

namespace {

// Frames looked at before the starting frame is found: the handler's own frames and those
// of the report lie between the walk and a fault; a stack that overflowed is not walked whole.
constexpr std::size_t search_depth = 64;

void ignore_error(void*, const char*, int) {}

// Made at the first listing, when a severe report needs it, and kept for the run.
backtrace_state* walker() {
    static backtrace_state* state = backtrace_create_state(nullptr, 1, ignore_error, nullptr);
    return state;
}

std::string base_name(const char* path) {
    if (path == nullptr) return {};
    std::string_view name(path);
    std::size_t slash = name.rfind('/');
    return std::string(slash == name.npos ? name : name.substr(slash + 1));
}

std::string demangled(const char* name) {
    if (name == nullptr) return {};
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

struct pc_list {
    std::vector<std::uintptr_t> pcs;
    std::size_t capacity;
};

int add_pc(void* data, std::uintptr_t pc) {
    auto* list = static_cast<pc_list*>(data);
    // The outermost frame has no return address (0, or all ones once taken back by one).
    if (pc == 0 || pc == ~std::uintptr_t{0}) return 0;
    list->pcs.push_back(pc);
    return list->pcs.size() >= list->capacity ? 1 : 0;
}

// The unwinder gives a return address less one (inside the call); a faulting instruction
// exactly. `start` may be either, so a frame holds it when it is the pc or one past it.
std::size_t find_start(const std::vector<std::uintptr_t>& pcs, std::uintptr_t start) {
    for (std::size_t i = 0; i < pcs.size(); ++i)
        if (pcs[i] == start || pcs[i] + 1 == start) return i;
    return pcs.size();
}

struct frame_list {
    std::vector<stack_frame>* frames;
    std::size_t limit;
    std::uintptr_t relative_pc;
    std::string image;
};

void add_symbol_name(void* data, std::uintptr_t, const char* name, std::uintptr_t, std::uintptr_t) {
    *static_cast<std::string*>(data) = demangled(name);
}

// One call for each routine at the pc, innermost inlined routine first.
int add_frame(void* data, std::uintptr_t pc, const char* file, int line, const char* routine) {
    auto* list = static_cast<frame_list*>(data);
    stack_frame frame{list->image, list->relative_pc, demangled(routine), line, base_name(file)};
    if (frame.routine.empty())
        backtrace_syminfo(walker(), pc, add_symbol_name, ignore_error, &frame.routine);
    list->frames->push_back(std::move(frame));
    return list->frames->size() >= list->limit ? 1 : 0;
}

void symbolise(std::uintptr_t pc, frame_list& list) {
    Dl_info module{};
    std::uintptr_t base = 0;
    list.image.clear();
    if (dladdr(reinterpret_cast<void*>(pc), &module) != 0) {
        base = reinterpret_cast<std::uintptr_t>(module.dli_fbase);
        list.image = base_name(module.dli_fname);
    }
    list.relative_pc = pc - base;
    std::size_t before = list.frames->size();
    backtrace_pcinfo(walker(), pc, add_frame, ignore_error, &list);
    // A module without debug information gives no call at all: list the pc with its symbol.
    if (list.frames->size() == before) add_frame(&list, pc, nullptr, 0, nullptr);
}

} // namespace

std::vector<stack_frame> walk_stack(std::size_t limit, int skip, std::uintptr_t start_pc) {
    std::vector<stack_frame> frames;
    if (walker() == nullptr || limit == 0) return frames;
    pc_list walked{{}, search_depth + limit + static_cast<std::size_t>(skip)};
    // Skip 1: walk_stack itself, so index 0 is its caller.
    backtrace_simple(walker(), 1, add_pc, ignore_error, &walked);
    std::size_t first =
        start_pc != 0 ? find_start(walked.pcs, start_pc) : static_cast<std::size_t>(skip);
    // A starting address that the unwinder never reached is listed alone.
    if (start_pc != 0 && first == walked.pcs.size()) walked.pcs.assign(1, start_pc), first = 0;
    frame_list list{&frames, limit, 0, {}};
    for (std::size_t i = first; i < walked.pcs.size() && frames.size() < limit; ++i)
        symbolise(walked.pcs[i], list);
    return frames;
}

bool stack_walking_available() {
    return walker() != nullptr;
}

} // namespace platform
