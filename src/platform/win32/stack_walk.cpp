// The stack walker: frames from the unwind tables of the x64 image (RtlVirtualUnwind), from
// the faulting instruction's registers or from here; the module of each from the loader, and
// the routine, line and source file from DbgHelp where it finds them (loaded at the first
// listing). Where DbgHelp finds nothing, those columns stay unknown and the module-relative
// address stands alone.
#include "platform/stack_walk.h"

#include "platform/win32/fault_context.h"
#include "platform/win32/wide_text.h"

#include "platform/win32/windows_api.h"
#include <cstdlib>
#include <cxxabi.h>
#include <dbghelp.h>
#include <memory>

namespace platform {

namespace {

// Frames looked at before the starting frame is found: the handler's own frames and those
// of the report lie between the walk and a fault; a stack that overflowed is not walked whole.
constexpr std::size_t search_depth = 64;

struct symbol_service {
    using initialize_t = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
    using options_t = DWORD(WINAPI*)(DWORD);
    using from_address_t = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
    using line_t = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD, PIMAGEHLP_LINE64);
    from_address_t from_address = nullptr;
    line_t line = nullptr;
};

// Made at the first listing, when a severe report needs it, and kept for the run.
const symbol_service& symbols() {
    static const symbol_service service = [] {
        symbol_service s;
        HMODULE dll = LoadLibraryW(L"dbghelp.dll");
        if (dll == nullptr) return s;
        auto initialize = reinterpret_cast<symbol_service::initialize_t>(
            reinterpret_cast<void*>(GetProcAddress(dll, "SymInitialize")));
        auto options = reinterpret_cast<symbol_service::options_t>(
            reinterpret_cast<void*>(GetProcAddress(dll, "SymSetOptions")));
        if (initialize == nullptr || options == nullptr) return s;
        options(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_DEFERRED_LOADS);
        if (!initialize(GetCurrentProcess(), nullptr, TRUE)) return s;
        s.from_address = reinterpret_cast<symbol_service::from_address_t>(
            reinterpret_cast<void*>(GetProcAddress(dll, "SymFromAddr")));
        s.line = reinterpret_cast<symbol_service::line_t>(
            reinterpret_cast<void*>(GetProcAddress(dll, "SymGetLineFromAddr64")));
        return s;
    }();
    return service;
}

std::string base_name(std::string_view path) {
    std::size_t slash = path.find_last_of("\\/");
    return std::string(slash == path.npos ? path : path.substr(slash + 1));
}

std::string demangled(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && text ? std::string(text.get()) : std::string(name);
}

// The return addresses from the frame of `context` outwards, `context`'s own address first.
std::vector<std::uintptr_t> unwind(CONTEXT context, std::size_t depth) {
    std::vector<std::uintptr_t> pcs;
    while (pcs.size() < depth && context.Rip != 0) {
        pcs.push_back(context.Rip);
        DWORD64 image_base = 0;
        PRUNTIME_FUNCTION entry = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr);
        if (entry == nullptr) {
            // A leaf routine keeps no frame: its return address is on top of the stack.
            if (context.Rsp == 0) break;
            context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handler_data = nullptr;
        DWORD64 frame = 0;
        RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, entry, &context, &handler_data,
                         &frame, nullptr);
    }
    return pcs;
}

std::size_t find_start(const std::vector<std::uintptr_t>& pcs, std::uintptr_t start) {
    for (std::size_t i = 0; i < pcs.size(); ++i)
        if (pcs[i] == start) return i;
    return pcs.size();
}

// `exact` for a faulting instruction; a return address is looked up inside its call.
stack_frame symbolise(std::uintptr_t pc, bool exact) {
    stack_frame frame{{}, pc, {}, 0, {}};
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(pc), &module)) {
        wchar_t path[MAX_PATH];
        DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
        frame.image = base_name(to_utf8(std::wstring_view(path, length)));
        frame.pc = pc - reinterpret_cast<std::uintptr_t>(module);
    }
    const symbol_service& s = symbols();
    DWORD64 at = exact ? pc : pc - 1;
    if (s.from_address != nullptr) {
        alignas(SYMBOL_INFO) char storage[sizeof(SYMBOL_INFO) + 512] = {};
        auto* symbol = reinterpret_cast<SYMBOL_INFO*>(storage);
        symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
        symbol->MaxNameLen = 512;
        DWORD64 displacement = 0;
        if (s.from_address(GetCurrentProcess(), at, &displacement, symbol))
            frame.routine = demangled(symbol->Name);
    }
    if (s.line != nullptr) {
        IMAGEHLP_LINE64 line{};
        line.SizeOfStruct = sizeof line;
        DWORD displacement = 0;
        if (s.line(GetCurrentProcess(), at, &displacement, &line)) {
            frame.line = static_cast<int>(line.LineNumber);
            if (line.FileName != nullptr) frame.source = base_name(line.FileName);
        }
    }
    return frame;
}

} // namespace

std::vector<stack_frame> walk_stack(std::size_t limit, int skip, std::uintptr_t start_pc) {
    std::vector<stack_frame> frames;
    if (limit == 0) return frames;
    std::size_t depth = search_depth + limit + static_cast<std::size_t>(skip);
    std::vector<std::uintptr_t> pcs;
    bool from_fault = start_pc != 0 && fault_context_set && fault_context.Rip == start_pc;
    if (from_fault) {
        pcs = unwind(fault_context, depth);
    } else {
        CONTEXT here{};
        RtlCaptureContext(&here);
        pcs = unwind(here, depth + 1);
        if (!pcs.empty()) pcs.erase(pcs.begin()); // walk_stack itself: index 0 is its caller
    }
    std::size_t first = start_pc != 0 ? find_start(pcs, start_pc) : static_cast<std::size_t>(skip);
    // A starting address that the unwinder never reached is listed alone.
    if (start_pc != 0 && first >= pcs.size()) pcs.assign(1, start_pc), first = 0;
    for (std::size_t i = first; i < pcs.size() && frames.size() < limit; ++i)
        frames.push_back(symbolise(pcs[i], from_fault && i == 0));
    return frames;
}

bool stack_walking_available() {
    return true; // the unwind tables are part of every x64 image
}

} // namespace platform
