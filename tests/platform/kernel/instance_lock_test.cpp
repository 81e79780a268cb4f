// The one-copy lock, with real processes.
#include "kernel/instance_lock.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "temp_dir.h"

using plat::kernel::InstanceLock;

namespace {

// Points $XDG_RUNTIME_DIR somewhere for the test, and back afterwards.
class RuntimeDir {
public:
    explicit RuntimeDir(const std::optional<std::string>& dir) {
        if (const char* v = std::getenv("XDG_RUNTIME_DIR")) old_ = v;
        if (dir) setenv("XDG_RUNTIME_DIR", dir->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeDir() {
        if (old_) setenv("XDG_RUNTIME_DIR", old_->c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
    }

private:
    std::optional<std::string> old_;
};

// A child process that takes the lock, says whether it got it ('1' or '0')
// on a pipe, and then waits to be killed. Optionally it first waits until
// the start pipe's write end is closed, so that many children try at the
// same moment.
pid_t startHolder(const std::string& name, int reportFd, const int* start = nullptr) {
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (start) {
        close(start[1]);
        char c;
        while (read(start[0], &c, 1) > 0) {
        }
    }
    InstanceLock lock(name);
    char answer = lock.acquired() ? '1' : '0';
    if (write(reportFd, &answer, 1) != 1) _exit(2);
    for (;;) pause();
}

// The next child's answer, or '?' if none comes (a child died early): a
// guard against hanging, not a timing check.
char readAnswer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1) return '?';
    char c = '?';
    if (read(fd, &c, 1) != 1) return '?';
    return c;
}

void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
}

std::string uniqueName(const char* base) { return std::string(base) + "-" + std::to_string(getpid()); }

TEST(InstanceLock, APathInTheRuntimeDirectoryOrInTmp) {
    TempDir dir;
    {
        RuntimeDir env(dir.path());
        EXPECT_EQ(InstanceLock::pathFor("ravireda"), dir.path() + "/ravireda.lock");
    }
    const std::string inTmp = "/tmp/ravireda-" + std::to_string(getuid()) + ".lock";
    {
        RuntimeDir env(std::nullopt);
        EXPECT_EQ(InstanceLock::pathFor("ravireda"), inTmp);
    }
    {
        RuntimeDir env(dir.file("does-not-exist"));
        EXPECT_EQ(InstanceLock::pathFor("ravireda"), inTmp);
    }
    {
        RuntimeDir env(std::string("relative/dir"));
        EXPECT_EQ(InstanceLock::pathFor("ravireda"), inTmp);
    }
}

TEST(InstanceLock, ARuntimeDirectoryOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
    TempDir dir;
    const std::string theirs = dir.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    RuntimeDir env(theirs);
    EXPECT_EQ(InstanceLock::pathFor("ravireda"), "/tmp/ravireda-" + std::to_string(getuid()) + ".lock");
}

TEST(InstanceLock, HeldByALiveProcessFreedByItsDeath) {
    TempDir dir;
    RuntimeDir env(dir.path());
    const std::string name = uniqueName("held");

    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t holder = startHolder(name, report[1]);
    ASSERT_GT(holder, 0);
    ASSERT_EQ(readAnswer(report[0]), '1');

    {
        InstanceLock second(name);
        EXPECT_FALSE(second.acquired());
        EXPECT_EQ(second.path(), dir.path() + "/" + name + ".lock");
    }

    // Killed without a chance to clean up: the kernel drops the lock.
    killAndReap(holder);
    {
        InstanceLock after(name);
        EXPECT_TRUE(after.acquired());
        struct stat st;
        ASSERT_EQ(stat(after.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // While this process holds it, a child cannot take it.
        pid_t child = startHolder(name, report[1]);
        ASSERT_GT(child, 0);
        EXPECT_EQ(readAnswer(report[0]), '0');
        killAndReap(child);
    }
    // Released by the destructor.
    InstanceLock again(name);
    EXPECT_TRUE(again.acquired());
    close(report[0]);
    close(report[1]);
}

TEST(InstanceLock, OfManyStartedAtOnceExactlyOneRuns) {
    TempDir dir;
    RuntimeDir env(dir.path());
    const std::string name = uniqueName("race");
    constexpr int kChildren = 8;

    for (int round = 0; round < 5; ++round) {
        int report[2], start[2];
        ASSERT_EQ(pipe(report), 0);
        ASSERT_EQ(pipe(start), 0);
        std::vector<pid_t> children;
        for (int i = 0; i < kChildren; ++i) {
            pid_t pid = startHolder(name, report[1], start);
            ASSERT_GT(pid, 0);
            children.push_back(pid);
        }
        // Closing the write end wakes every child at once.
        close(start[1]);
        int winners = 0;
        for (int i = 0; i < kChildren; ++i) {
            char a = readAnswer(report[0]);
            ASSERT_TRUE(a == '0' || a == '1');
            winners += a == '1';
        }
        EXPECT_EQ(winners, 1) << "round " << round;
        for (pid_t pid : children) killAndReap(pid);
        close(start[0]);
        close(report[0]);
        close(report[1]);
    }
}

TEST(InstanceLock, DoesNotFollowASymlink) {
    TempDir dir;
    RuntimeDir env(dir.path());
    const std::string name = uniqueName("link");
    const std::string target = dir.file("target");
    writeFile(target, "precious");
    ASSERT_EQ(symlink(target.c_str(), InstanceLock::pathFor(name).c_str()), 0);

    InstanceLock lock(name);
    EXPECT_EQ(readFile(target), "precious");
    // The planted link is left alone; the lock falls back to a file of its
    // own in /tmp.
    ASSERT_TRUE(lock.acquired());
    EXPECT_EQ(lock.path(), "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock");
    struct stat st;
    ASSERT_EQ(lstat(lock.path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    unlink(lock.path().c_str());
}

}  // namespace
