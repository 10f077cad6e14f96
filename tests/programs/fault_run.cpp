// The dydx run with every call of the platform's system-call table recorded, and one of them
// made to fail: the fault-injection sweep runs it once to list the calls of a normal run, then
// once for each of those calls with each error that call can meet.
//
//   fault_run [--log PATH] [--fail K ERRNO] [--short K ERRNO] [--fail-allocation K]
//
//   --log PATH    one line per call, written as it returns: its number, the call, the
//                 descriptor (-1 when none), the path or the byte count or offset it was
//                 given (- when none), and its result; with a fault planned, the line of
//                 the failing call only
//   --fail K E    call K fails with errno E and changes nothing
//   --short K E   call K, a write, writes only the first half of its bytes; the write after
//                 it fails with errno E (as at a file size limit)
//   --fail-allocation K   the Kth allocation of the run (operator new, from the first
//                 prompt on) finds no memory; allocations are counted apart from the calls
#include "dialogue/dialogue_start.h"
#include "platform/posix/syscall_table.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <unistd.h>

namespace {

const platform::syscall_table& real = platform::real_syscalls;

struct fault_plan {
    unsigned long long call = 0; // the call to fail, counted from 1; 0 for none
    int error = 0;
    bool shorten = false;
};

fault_plan plan;
std::atomic<unsigned long long> calls{0};
std::atomic<int> refuse_next_write{0}; // set by a shortened write
int log_fd = -1;
std::atomic<unsigned long long> allocations{0};
unsigned long long failing_allocation = 0;
std::atomic<bool> counting_allocations{false}; // from the first prompt on

// A run with a fault planned logs the failing call alone.
bool logged(unsigned long long k, const char* call) {
    bool allocation = std::strcmp(call, "new") == 0;
    if (failing_allocation != 0) return allocation && k == failing_allocation;
    return plan.call == 0 || (!allocation && k == plan.call);
}

// Writes one line of the log with the real write; errno is kept for the caller. Nothing here
// allocates, so the log takes no part in the allocations it counts.
void note(unsigned long long k, const char* call, int fd, const char* detail, long long result) {
    if (log_fd < 0 || !logged(k, call)) return;
    int saved = errno;
    char line[4200];
    int n = std::snprintf(line, sizeof line, "%llu %s %d %s %lld\n", k, call, fd,
                          detail == nullptr || *detail == '\0' ? "-" : detail, result);
    if (n > 0) real.write(log_fd, line, std::min(static_cast<std::size_t>(n), sizeof line - 1));
    errno = saved;
}

// A call given a byte count or an offset.
void note(unsigned long long k, const char* call, int fd, long long amount, long long result) {
    char detail[24];
    std::snprintf(detail, sizeof detail, "%lld", amount);
    note(k, call, fd, detail, result);
}

// The number of this call, and the errno to fail it with (0: make it).
struct call_turn {
    unsigned long long k;
    int error;
};

call_turn next_call() {
    unsigned long long k = ++calls;
    bool chosen = k == plan.call && !plan.shorten;
    return {k, chosen ? plan.error : 0};
}

template <typename Result>
Result refused(int error, Result failure) {
    errno = error;
    return failure;
}

int logged_open(const char* path, int flags, mode_t mode) {
    call_turn t = next_call();
    int fd = t.error ? refused(t.error, -1) : real.open(path, flags, mode);
    note(t.k, "open", -1, path, fd);
    return fd;
}

ssize_t logged_read(int fd, void* buffer, size_t count) {
    call_turn t = next_call();
    ssize_t n = t.error ? refused(t.error, ssize_t{-1}) : real.read(fd, buffer, count);
    note(t.k, "read", fd, static_cast<long long>(count), n);
    return n;
}

ssize_t logged_write(int fd, const void* buffer, size_t count) {
    call_turn t = next_call();
    if (int pending = refuse_next_write.exchange(0); pending != 0) t.error = pending;
    ssize_t n;
    if (t.error != 0) {
        n = refused(t.error, ssize_t{-1});
    } else if (plan.shorten && t.k == plan.call && count > 1) {
        n = real.write(fd, buffer, count / 2);
        refuse_next_write = plan.error;
    } else {
        n = real.write(fd, buffer, count);
    }
    note(t.k, "write", fd, static_cast<long long>(count), n);
    return n;
}

int logged_close(int fd) {
    call_turn t = next_call();
    int rc = t.error ? refused(t.error, -1) : real.close(fd);
    note(t.k, "close", fd, nullptr, rc);
    return rc;
}

int logged_flock(int fd, int operation) {
    call_turn t = next_call();
    int rc = t.error ? refused(t.error, -1) : real.flock(fd, operation);
    note(t.k, "flock", fd, static_cast<long long>(operation), rc);
    return rc;
}

int logged_fstat(int fd, struct stat* status) {
    call_turn t = next_call();
    int rc = t.error ? refused(t.error, -1) : real.fstat(fd, status);
    note(t.k, "fstat", fd, nullptr, rc);
    return rc;
}

off_t logged_lseek(int fd, off_t offset, int whence) {
    call_turn t = next_call();
    off_t at = t.error ? refused(t.error, off_t{-1}) : real.lseek(fd, offset, whence);
    note(t.k, "lseek", fd, static_cast<long long>(offset), at);
    return at;
}

int logged_isatty(int fd) {
    call_turn t = next_call();
    int rc = t.error ? refused(t.error, 0) : real.isatty(fd);
    note(t.k, "isatty", fd, nullptr, rc);
    return rc;
}

char* logged_getcwd(char* buffer, size_t size) {
    call_turn t = next_call();
    char* path =
        t.error ? refused(t.error, static_cast<char*>(nullptr)) : real.getcwd(buffer, size);
    note(t.k, "getcwd", -1, nullptr, path != nullptr ? 0 : -1);
    return path;
}

int logged_ftruncate(int fd, off_t length) {
    call_turn t = next_call();
    int rc = t.error ? refused(t.error, -1) : real.ftruncate(fd, length);
    note(t.k, "ftruncate", fd, static_cast<long long>(length), rc);
    return rc;
}

int logged_poll(struct pollfd* fds, nfds_t count, int timeout_ms) {
    call_turn t = next_call();
    int rc = t.error ? refused(t.error, -1) : real.poll(fds, count, timeout_ms);
    note(t.k, "poll", count > 0 ? fds[0].fd : -1, static_cast<long long>(timeout_ms), rc);
    return rc;
}

// The end of the process is recorded, never failed.
void logged_exit(int status) {
    note(++calls, "exit", -1, nullptr, status);
    real.exit(status);
}

// The allocation to refuse, as new would when the memory cannot be had.
bool refuse_allocation(std::size_t size) {
    if (!counting_allocations) return false;
    unsigned long long k = ++allocations;
    note(k, "new", -1, static_cast<long long>(size), k == failing_allocation ? -1 : 0);
    return k == failing_allocation;
}

void usage() {
    std::fputs("usage: fault_run [--log PATH] [--fail K ERRNO] [--short K ERRNO] "
               "[--fail-allocation K]\n",
               stderr);
    std::exit(2);
}

void read_arguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--log" && i + 1 < argc) {
            log_fd = ::open(argv[++i], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (log_fd < 0) usage();
        } else if (option == "--fail-allocation" && i + 1 < argc) {
            failing_allocation = std::strtoull(argv[++i], nullptr, 10);
        } else if ((option == "--fail" || option == "--short") && i + 2 < argc) {
            plan = {std::strtoull(argv[i + 1], nullptr, 10), std::atoi(argv[i + 2]),
                    option == "--short"};
            i += 2;
        } else {
            usage();
        }
    }
}

} // namespace

// Every allocation of the run goes through here; the chosen one finds no memory.
void* operator new(std::size_t size) {
    if (refuse_allocation(size)) throw std::bad_alloc();
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

int main(int argc, char** argv) {
    read_arguments(argc, argv);
    platform::sys = {
        .open = logged_open,
        .read = logged_read,
        .write = logged_write,
        .close = logged_close,
        .flock = logged_flock,
        .fstat = logged_fstat,
        .lseek = logged_lseek,
        .isatty = logged_isatty,
        .getcwd = logged_getcwd,
        .ftruncate = logged_ftruncate,
        .poll = logged_poll,
        .exit = logged_exit,
        .stat = real.stat,
        .lstat = real.lstat,
        .open_unnamed = real.open_unnamed,
        .linkat = real.linkat,
        .rename_noreplace = real.rename_noreplace,
        .rename = real.rename,
        .link = real.link,
        .unlink = real.unlink,
        .usable_processors = real.usable_processors,
        .writev = real.writev,
        .reserve_space = real.reserve_space,
    };
    counting_allocations = true;
    dialogue::start_dialogue(); // from here on as dydx
}
