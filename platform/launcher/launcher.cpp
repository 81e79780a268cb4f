// The `ravireda` a user runs: blocks the exit signals and executes the
// program installed beside it (RAVI_PROGRAM_FROM_LAUNCHER, relative to this
// file's folder), with the same arguments and environment.
//
// Why: the program links Qt and some fifty libraries, and the dynamic loader
// takes milliseconds to map them before the program's first instruction, its
// handlers of SIGTERM, SIGINT and SIGHUP (kernel/exit_signals.h). A signal in
// those milliseconds would end it by the signal's default action, with the
// settings not flushed. Here the signals are blocked by the first
// instruction (ravi_entry, the entry point: one system call, then the C
// library's own start), stay blocked across the exec (a signal mask is
// inherited), and a signal that comes meanwhile stays pending until the
// program has its handlers and unblocks them: it is then handled as any
// later one.
//
// It is linked statically (static-pie): a dynamic loader, or the C
// library's own start, would run a few hundred microseconds before any code
// of ours (most of it asking the processor what it supports, which a virtual
// machine answers slowly). It uses nothing of the C++ library.
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/exit_signals.h"

extern char** environ;

namespace {

sigset_t exitSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : plat::kernel::kExitSignals) sigaddset(&set, s);
    return set;
}

// Our first initialiser blocks them too: on a processor that ravi_entry
// below does not know, this is the first code of ours.
void blockExitSignals(int, char**, char**) {
    sigset_t set = exitSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}
__attribute__((section(".preinit_array"), used)) void (*const kBlockExitSignals)(int, char**, char**) =
    blockExitSignals;

}  // namespace

// The kernel's set of the exit signals, bit n-1 for signal n, for ravi_entry.
extern "C" {
constexpr unsigned long exitSignalBits() {
    unsigned long bits = 0;
    for (int s : plat::kernel::kExitSignals) bits |= 1UL << (s - 1);
    return bits;
}
[[gnu::used]] extern const unsigned long ravi_exit_signal_bits = exitSignalBits();
}

namespace {

// This file's own path, links resolved: what the kernel says it executed,
// or (without /proc) the name it was executed by; false when neither.
bool ownPath(char (&path)[PATH_MAX]) {
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = 0;
        // Replaced on disk since the exec (an upgrade): the path is still the name.
        const char deleted[] = " (deleted)";
        size_t len = static_cast<size_t>(n), tail = sizeof deleted - 1;
        if (len > tail && std::strcmp(path + len - tail, deleted) == 0) path[len - tail] = 0;
        return true;
    }
    const char* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    return name && realpath(name, path);
}

// Not started: the signals end this as they would any program, and the
// status is a shell's for a command it could not run.
int notStarted(const char* what, const char* why, int status) {
    sigset_t set = exitSignals();
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    std::fprintf(stderr, "ravireda: cannot start %s: %s (is Ravireda installed whole?)\n", what, why);
    return status;
}

}  // namespace

// The entry point: rt_sigprocmask(SIG_BLOCK, the exit signals) with the set
// just below the stack the kernel laid out, then the C library's _start with
// its registers as the kernel left them. No relocation has been applied yet,
// so it uses only the stack and addresses relative to itself.
#if defined(__x86_64__)
__asm__(R"(
    .text
    .globl ravi_entry
    .type ravi_entry, @function
ravi_entry:
    movq ravi_exit_signal_bits(%rip), %rax
    movq %rax, -8(%rsp)
    movl $14, %eax
    xorl %edi, %edi
    leaq -8(%rsp), %rsi
    xorl %edx, %edx
    movl $8, %r10d
    syscall
    xorl %edx, %edx
    jmp _start
    .size ravi_entry, .-ravi_entry
)");
#elif defined(__aarch64__)
__asm__(R"(
    .text
    .globl ravi_entry
    .type ravi_entry, @function
ravi_entry:
    adrp x10, ravi_exit_signal_bits
    ldr x10, [x10, :lo12:ravi_exit_signal_bits]
    mov x9, sp
    str x10, [x9, #-16]
    mov x0, #0
    sub x1, x9, #16
    mov x2, #0
    mov x3, #8
    mov x8, #135
    svc #0
    mov x0, #0
    b _start
    .size ravi_entry, .-ravi_entry
)");
#endif

int main(int, char** argv) {
    char self[PATH_MAX];
    if (!ownPath(self)) return notStarted("Ravireda", "cannot tell where it is installed", 126);
    if (char* slash = std::strrchr(self, '/')) *slash = 0;
    char program[PATH_MAX];
    int n = std::snprintf(program, sizeof program, "%s/%s", self, RAVI_PROGRAM_FROM_LAUNCHER);
    if (n < 0 || static_cast<size_t>(n) >= sizeof program) return notStarted(self, "the path is too long", 126);
    execve(program, argv, environ);
    int error = errno;
    return notStarted(program, std::strerror(error), error == ENOENT ? 127 : 126);
}
