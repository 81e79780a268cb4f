// For the signal tests: starts PROGRAM under ptrace, holds it at MOMENT,
// sends it SIGTERM there, lets it go and ends with its status (the exit
// code, or 128 + the signal that ended it). The moments:
//   first-call  at the return of its first system call
//   next-exec   once it has executed another program (PROGRAM started
//               something in its place), before that one's first instruction
// Prints what it found there: the system call's number, the executable
// (/proc/PID/exe) and whether SIGTERM was blocked. Status 125 when the
// moment never came (PROGRAM ended first, or could not be traced).
//   ravi-traced-start MOMENT PROGRAM [ARG...]
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string exeOf(pid_t pid) {
    char path[4096];
    ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool sigtermBlocked(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigBlk:", 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
    return false;
}

// The status `pid` ends with once it runs free.
int endOf(pid_t pid) {
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid) return 125;
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

// Waits for the next stop; false when the tracee ended instead.
bool nextStop(pid_t pid, int& st) { return ::waitpid(pid, &st, 0) == pid && WIFSTOPPED(st); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || (std::strcmp(argv[1], "first-call") != 0 && std::strcmp(argv[1], "next-exec") != 0)) {
        std::fprintf(stderr, "usage: %s first-call|next-exec PROGRAM [ARG...]\n", argv[0]);
        return 2;
    }
    const bool atFirstCall = std::strcmp(argv[1], "first-call") == 0;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        ::execv(argv[2], argv + 2);
        ::_exit(127);
    }
    int st = 0;
    // Stopped by its own exec, before its first instruction.
    if (!nextStop(pid, st)) return 125;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
    long number = -1;
    if (atFirstCall) {
        // Its entry into the first system call, then the return.
        for (int stop = 0; stop < 2; ++stop) {
            if (::ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) != 0 || !nextStop(pid, st)) return 125;
            if (WSTOPSIG(st) != (SIGTRAP | 0x80)) return 125;
            if (stop == 0) {
                __ptrace_syscall_info info{};
                if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
                    info.op == PTRACE_SYSCALL_INFO_ENTRY)
                    number = static_cast<long>(info.entry.nr);
            }
        }
    } else {
        // To its next exec; signals on the way are handed on.
        int pass = 0;
        for (;;) {
            if (::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass))) != 0 ||
                !nextStop(pid, st))
                return 125;
            if (st >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) break;
            pass = WSTOPSIG(st);
        }
    }
    std::printf("held at %s: system call %ld, executable %s, SIGTERM %s\n", argv[1], number, exeOf(pid).c_str(),
                sigtermBlocked(pid) ? "blocked" : "not blocked");
    std::fflush(stdout);
    ::kill(pid, SIGTERM);
    ::ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return endOf(pid);
}
