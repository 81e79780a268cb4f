// The signals that end the program, in a child process each: the first is
// only noted (and wakes a poll on the pipe), the second ends the process.
#include "kernel/exit_signals.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// What the child saw: 'n' noted and the pipe readable, 'x' not noted.
struct Outcome {
    char report = '?';
    int status = 0;
};

Outcome runChild(int sig, bool ignoredBefore) {
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    pid_t pid = fork();
    if (pid == 0) {
        if (ignoredBefore) signal(sig, SIG_IGN);
        plat::kernel::catchExitSignals();
        kill(getpid(), sig);
        pollfd p{plat::kernel::exitSignalFd(), POLLIN, 0};
        char c = plat::kernel::exitRequested() && poll(&p, 1, 0) == 1 ? 'n' : 'x';
        if (write(report[1], &c, 1) != 1) _exit(3);
        plat::kernel::drainExitSignalFd();
        // The second signal: the process ends at once, as the signal says.
        kill(getpid(), sig);
        _exit(0);
    }
    close(report[1]);
    Outcome o;
    if (read(report[0], &o.report, 1) != 1) o.report = '?';
    close(report[0]);
    waitpid(pid, &o.status, 0);
    return o;
}

TEST(ExitSignals, TheFirstIsNotedTheSecondEndsTheProcess) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        Outcome o = runChild(sig, false);
        EXPECT_EQ(o.report, 'n');
        ASSERT_TRUE(WIFSIGNALED(o.status)) << "status " << o.status;
        EXPECT_EQ(WTERMSIG(o.status), sig);
    }
}

TEST(ExitSignals, ASignalIgnoredAtTheStartStaysIgnored) {
    // As under nohup: SIGHUP neither ends the program nor asks it to end.
    Outcome o = runChild(SIGHUP, true);
    EXPECT_EQ(o.report, 'x');
    ASSERT_TRUE(WIFEXITED(o.status));
    EXPECT_EQ(WEXITSTATUS(o.status), 0);
}

}  // namespace
