// The one-copy lock, with real processes.
#include "kernel/instance_lock.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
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

// Points $XDG_CACHE_HOME somewhere for the test, and back afterwards.
class CacheDir {
public:
    explicit CacheDir(const std::string& dir) {
        if (const char* v = std::getenv("XDG_CACHE_HOME")) old_ = v;
        setenv("XDG_CACHE_HOME", dir.c_str(), 1);
    }
    ~CacheDir() {
        if (old_) setenv("XDG_CACHE_HOME", old_->c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }

private:
    std::optional<std::string> old_;
};

TEST(InstanceLock, APathInTheRuntimeDirectoryOrInTheCacheDirectory) {
    TempDir dir;
    CacheDir cache(dir.file("cache"));
    const std::string inCache = dir.file("cache") + "/ravireda.lock";
    const std::string shared = dir.file("shared");
    ASSERT_EQ(mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    struct Case {
        std::optional<std::string> runtime;
        std::string expected;
    };
    const Case cases[] = {
        {dir.path(), dir.path() + "/ravireda.lock"},
        {dir.path() + "/", dir.path() + "/ravireda.lock"},
        {std::nullopt, inCache},
        {dir.file("does-not-exist"), inCache},
        {std::string("relative/dir"), inCache},
        // A folder that others may write to (like /tmp) is never used.
        {shared, inCache},
    };
    for (const Case& c : cases) {
        RuntimeDir env(c.runtime);
        EXPECT_EQ(InstanceLock::pathFor("ravireda"), c.expected) << c.runtime.value_or("(unset)");
    }
}

// Gives `path` to nobody: as root directly, as a user through sudo (a
// user who runs make test can install packages, so has it). False where
// neither can.
bool giveToNobody(const std::string& path) {
    if (geteuid() == 0) return chown(path.c_str(), 65534, 65534) == 0;
    const std::string command = "sudo -n chown 65534:65534 '" + path + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

TEST(InstanceLock, ARuntimeDirectoryOfAnotherUserIsNotUsed) {
    TempDir dir;
    CacheDir cache(dir.file("cache"));
    const std::string theirs = dir.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    if (!giveToNobody(theirs)) GTEST_SKIP() << "giving a directory to another user needs root or sudo without a password";
    {
        RuntimeDir env(theirs);
        EXPECT_EQ(InstanceLock::pathFor("ravireda"), dir.file("cache") + "/ravireda.lock");
    }
    // Empty, in a directory of ours: gone without looking inside (which a
    // user may not).
    rmdir(theirs.c_str());
}

TEST(InstanceLock, WithoutARuntimeDirectoryTheCacheDirectoryIsMadePrivate) {
    TempDir dir;
    RuntimeDir env(std::nullopt);
    const std::string cacheDir = dir.file("home/.cache");
    CacheDir cache(cacheDir);
    const std::string name = uniqueName("cache");
    {
        InstanceLock lock(name);
        ASSERT_EQ(lock.outcome(), InstanceLock::Outcome::Taken) << lock.error();
        EXPECT_EQ(lock.path(), cacheDir + "/" + name + ".lock");
        struct stat st;
        ASSERT_EQ(stat(cacheDir.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // A cache directory that others may write to is refused: the lock fails
    // (the program then runs unchecked) rather than being one that anybody
    // could hold or plant.
    ASSERT_EQ(chmod(cacheDir.c_str(), 0777), 0);
    InstanceLock lock(name);
    EXPECT_EQ(lock.outcome(), InstanceLock::Outcome::Failed);
    EXPECT_NE(lock.error().find("others may write"), std::string::npos) << lock.error();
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
        EXPECT_EQ(second.outcome(), InstanceLock::Outcome::HeldByAnother);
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

TEST(InstanceLock, SomethingPlantedAtTheNameFailsTheLockWithoutTouchingIt) {
    TempDir dir;
    RuntimeDir env(dir.path());
    const std::string target = dir.file("target");
    writeFile(target, "precious");
    struct Case {
        const char* what;
        int (*plant)(const std::string& target, const std::string& at);
        const char* error;
    };
    const Case cases[] = {
        {"a symbolic link", [](const std::string& t, const std::string& at) { return symlink(t.c_str(), at.c_str()); },
         "symbolic links"},
        {"a dangling link",
         [](const std::string& t, const std::string& at) { return symlink((t + ".gone").c_str(), at.c_str()); },
         "symbolic links"},
        {"a directory", [](const std::string&, const std::string& at) { return mkdir(at.c_str(), 0700); },
         "directory"},
        {"a FIFO", [](const std::string&, const std::string& at) { return mkfifo(at.c_str(), 0600); },
         "regular file"},
    };
    for (const Case& c : cases) {
        const std::string name = uniqueName("planted") + "-" + std::to_string(&c - cases);
        ASSERT_EQ(c.plant(target, InstanceLock::pathFor(name)), 0) << c.what;
        InstanceLock lock(name);
        // Not "another copy runs": the lock could not be tried at all.
        EXPECT_EQ(lock.outcome(), InstanceLock::Outcome::Failed) << c.what;
        EXPECT_FALSE(lock.acquired());
        EXPECT_EQ(lock.path(), dir.path() + "/" + name + ".lock");
        EXPECT_NE(lock.error().find(c.error), std::string::npos) << c.what << ": " << lock.error();
    }
    EXPECT_EQ(readFile(target), "precious");
    EXPECT_FALSE(std::filesystem::exists(target + ".gone"));
}

}  // namespace
