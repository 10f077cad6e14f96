// Console events on a thread of their own, and processor exceptions from fault handlers that
// run on an alternate stack.
#include "platform/signals.h"

#include "platform/posix/fault_kinds.h"
#include "platform/posix/signal_ending.h"
#include "platform/posix/syscall_table.h"

#include <atomic>
#include <csignal>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <ucontext.h>

namespace platform {

namespace {

struct event_signal_pair {
    console_event event;
    int signal_number;
};
constexpr event_signal_pair console_signals[] = {
    {console_event::control_c, SIGINT},
    {console_event::control_break, SIGQUIT},
    {console_event::window_close, SIGHUP},
};

// The other signals whose default ends the process, and that a run may take to end in its
// own way (removing a temporary first). SIGPIPE and SIGXFSZ are ignored, so that a write
// fails instead; the fault signals have their handlers; the real-time signals come below.
// The last ones are not POSIX's and are taken where the system has them.
constexpr int request_signals[] = {
    SIGTERM,   SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// SIGSYS is the one fault signal with no exception of its own: it stands for every other.
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGTRAP, SIGILL, SIGFPE, SIGSYS};

// Set once, before the handlers are installed; read only from the fault handler.
processor_exception_handler exception_handler = nullptr;

// The stack the fault handlers run on, so that a stack overflow can still be reported. It
// must hold the stack walk and symbol lookup of the listing, so it is generous.
constexpr std::size_t alternate_stack_size = 1 << 20;
alignas(16) char alternate_stack[alternate_stack_size];

std::optional<console_event> event_of(int signal_number) {
    for (const event_signal_pair& pair : console_signals)
        if (pair.signal_number == signal_number) return pair.event;
    return std::nullopt;
}

bool is_ignored(int signal_number) {
    struct sigaction current {};
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The console signals to take: those not ignored when the run began. A signal ignored then
// (a run under nohup, or started in the background) stays ignored, as its starter asked.
sigset_t console_signal_set() {
    sigset_t set;
    sigemptyset(&set);
    for (const event_signal_pair& pair : console_signals)
        if (!is_ignored(pair.signal_number)) sigaddset(&set, pair.signal_number);
    return set;
}

// Adds the end requests to take to `set`: those not ignored when the run began, the
// real-time signals among them.
void add_request_signals(sigset_t& set) {
    for (int signal_number : request_signals)
        if (!is_ignored(signal_number)) sigaddset(&set, signal_number);
#ifdef SIGRTMIN
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
        if (!is_ignored(signal_number)) sigaddset(&set, signal_number);
#endif
}

// Set by the event thread once it has taken a SIGHUP, which is then no longer pending.
std::atomic<bool> hang_up_taken{false};

[[noreturn]] void take_console_events(sigset_t set, console_event_handler handler,
                                      end_request_handler on_request) {
    for (;;) {
        int signal_number = 0;
        if (sigwait(&set, &signal_number) != 0) continue;
        if (signal_number == SIGHUP) hang_up_taken.store(true);
        // The set holds console signals and, with `on_request`, the end requests.
        if (std::optional<console_event> event = event_of(signal_number))
            handler(*event);
        else if (on_request != nullptr)
            on_request(end_request{signal_number});
    }
}

bool hang_up_pending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGHUP) == 1;
}

// The terminal reports a hang-up as soon as its other side has closed, before the read that
// fails then and before the signal is sent.
bool terminal_gone(int fd) {
    struct pollfd watched {
        fd, POLLIN, 0
    };
    return sys.poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
}

struct fault_registers {
    std::uintptr_t pc;
    std::uintptr_t sp;
};

// The machine context's layout is the C library's: these are glibc's and musl's for Linux
// (REG_RIP is declared with it); a system with another adds its own (ARCHITECTURE.md).
fault_registers registers_of(const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__) && defined(REG_RIP)
    return {static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]),
            static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RSP])};
#elif defined(__aarch64__) && defined(__linux__)
    return {uc->uc_mcontext.pc, uc->uc_mcontext.sp};
#else
    (void)uc;
    return {0, 0};
#endif
}

void on_fault(int signal_number, siginfo_t* info, void* context) {
    fault_registers at = registers_of(context);
    auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    bool near_stack = signal_number == SIGSEGV && is_near_stack_pointer(address, at.sp);
    exception_handler(classify_fault(signal_number, info->si_code, near_stack, at.pc));
    die_by_signal(signal_number); // the handler must not return; if it does, die as we would
}

void use_alternate_stack() {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = alternate_stack_size;
    sigaltstack(&stack, nullptr);
}

} // namespace

void block_console_signals() {
    sigset_t set = console_signal_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void start_console_event_thread(console_event_handler handler, end_request_handler on_request) {
    sigset_t set = console_signal_set();
    if (on_request != nullptr) add_request_signals(set);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    try {
        std::thread(take_console_events, set, handler, on_request).detach();
    } catch (const std::exception&) {
        // No thread (the system refused one, or there was no memory for it): nothing would
        // take the blocked signals, so give them back their default behaviour rather than
        // let an interrupt go unheard.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    }
}

void ignore_write_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
}

bool terminal_hung_up(int fd) {
    if (is_ignored(SIGHUP)) return false; // the hang-up is no event of this run
    return terminal_gone(fd) || hang_up_pending() || hang_up_taken.load();
}

void end_by_request(end_request request) {
    die_by_signal(request.number);
}

int event_signal(console_event event) {
    for (const event_signal_pair& pair : console_signals)
        if (pair.event == event) return pair.signal_number;
    return SIGINT; // not reached: every event has its signal
}

void install_processor_exception_handlers(processor_exception_handler handler) {
    exception_handler = handler;
    use_alternate_stack();
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fault while one is reported is not reported again: with every fault signal
    // blocked in the handler, the kernel ends the process by its default action.
    sigemptyset(&action.sa_mask);
    for (int signal_number : fault_signals)
        sigaddset(&action.sa_mask, signal_number);
    for (int signal_number : fault_signals)
        sigaction(signal_number, &action, nullptr);
}

} // namespace platform
