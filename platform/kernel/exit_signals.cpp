#include "kernel/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "kernel/atomic_file.h"

namespace plat::kernel {
namespace {

volatile std::sig_atomic_t g_requested = 0;
int g_pipe[2] = {-1, -1};

void onExitSignal(int sig) {
    if (g_requested) {
        removeTemporaryInProgress();
        // The signal is blocked while its handler runs, so the one raised here stays pending and
        // takes its default action once the handler returns.
        std::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    g_requested = 1;
    int saved = errno;
    char byte = 1;
    // A full pipe already says it.
    ssize_t ignored = ::write(g_pipe[1], &byte, 1);
    (void)ignored;
    // The interrupted code may be about to look at errno.
    errno = saved;
}

}  // namespace

void catchExitSignals() {
    if (g_pipe[0] >= 0) return;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_pipe[0] = g_pipe[1] = -1;
    struct sigaction sa{};
    sa.sa_handler = onExitSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : kExitSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    for (int s : kExitSignals) {
        // A signal ignored when the program started (nohup) stays ignored.
        struct sigaction old{};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &sa, nullptr);
    }
    // Blocked by the launcher until the handlers were in place; one that is
    // pending comes now.
    ::sigprocmask(SIG_UNBLOCK, &sa.sa_mask, nullptr);
}

int exitSignalFd() { return g_pipe[0]; }

void drainExitSignalFd() {
    char buf[64];
    while (g_pipe[0] >= 0 && ::read(g_pipe[0], buf, sizeof buf) > 0) {
    }
}

bool exitRequested() { return g_requested != 0; }

}  // namespace plat::kernel
