// Other writers of the same settings file: an editor replacing it while a
// flush writes, another process holding its lock during a drag, at the end
// of the run and at a second signal, and a second writer running all
// through many flushes.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "kernel/atomic_file.h"
#include "kernel/exit_signals.h"
#include "kernel/profile_cache.h"
#include "deferred_writes.h"
#include "temp_dir.h"
#include "windows.h"

namespace {

using namespace std::chrono_literals;
using plat::kernel::LockWait;
using plat::kernel::ReadResult;
using plat::kernel::UpdateResult;

using kernel_test::Deferred;
using kernel_test::flushAll;
using kernel_test::flushDue;
using kernel_test::g_now;
using kernel_test::testClock;

std::string temporaryOf(const TempDir& dir, const std::string& name) { return dir.file("." + name + ".tmp"); }

// Waits until `done` holds, looking every millisecond.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A one-byte message between the test and a child.
void send(int fd, char c = 1) { ASSERT_EQ(write(fd, &c, 1), 1); }

// Another program that follows the file's protocol, in a child process: it
// takes the lock on the temporary file and holds it, with its save written
// there, until told to rename it into place ("go"), then exits. It can tell
// each time someone else opens the temporary file meanwhile (a writer that
// tries for the lock).
class LockHolder {
public:
    LockHolder(const std::string& file, const std::string& tmp, const std::string& save) {
        int up[2], down[2];
        EXPECT_EQ(pipe(up), 0);
        EXPECT_EQ(pipe(down), 0);
        pid_ = fork();
        if (pid_ == 0) {
            close(up[0]);
            close(down[1]);
            int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int watch = inotify_init1(IN_CLOEXEC);
            if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(fd, save.data(), save.size()) < 0 || fsync(fd) != 0 ||
                watch < 0 || inotify_add_watch(watch, tmp.c_str(), IN_OPEN) < 0)
                _exit(2);
            char c = 'h';
            if (write(up[1], &c, 1) != 1) _exit(2);
            pollfd p[2] = {{down[0], POLLIN, 0}, {watch, POLLIN, 0}};
            for (;;) {
                if (poll(p, 2, -1) < 0) continue;
                if (p[1].revents & POLLIN) {
                    alignas(inotify_event) char buf[4096];
                    ssize_t n = read(watch, buf, sizeof buf);
                    for (ssize_t at = 0; at < n;) {
                        const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                        c = 'o';
                        if (write(up[1], &c, 1) != 1) _exit(2);
                        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    }
                }
                if (p[0].revents & POLLIN) break;
            }
            _exit(rename(tmp.c_str(), file.c_str()) == 0 ? 0 : 3);
        }
        close(up[1]);
        close(down[0]);
        up_ = up[0];
        down_ = down[1];
        holding_ = next() == 'h';
    }
    ~LockHolder() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(up_);
        close(down_);
    }
    bool holding() const { return holding_; }
    // Waits until another process opened the temporary file (once more).
    bool seesAnotherWriter() { return next() == 'o'; }
    // Renames its save into place; true when that worked.
    bool finish() {
        send(down_);
        int status = 0;
        bool ok = waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
        return ok;
    }

private:
    char next() {
        pollfd p{up_, POLLIN, 0};
        char c = '?';
        if (poll(&p, 1, 20000) != 1 || read(up_, &c, 1) != 1) return '?';
        return c;
    }
    pid_t pid_ = -1;
    int up_ = -1, down_ = -1;
    bool holding_ = false;
};

// Replaces the file the way an editor saves: a file of its own, renamed
// over the settings file, without the lock.
void editorSaves(const std::string& file, const std::string& text) {
    const std::string own = file + ".edit~";
    writeFile(own, text);
    ASSERT_EQ(rename(own.c_str(), file.c_str()), 0);
}

// Another program changes the file while an update has read it and not yet
// renamed its own: the update starts again from what that program left, so
// both changes are in the file.
TEST(OtherWriters, AChangeWhileAFlushWritesIsNoticedAndKept) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
        std::string after;  // the file once our update (XPOS=2) landed
    };
    const Case cases[] = {
        {"an editor's replace",
         [](const std::string& f) { editorSaves(f, "[WINK]\nXPOS=1\n[OTHER]\nCounter=7\n"); },
         "[WINK]\nXPOS=2\n[OTHER]\nCounter=7\n"},
        {"a write in place",
         [](const std::string& f) {
             std::ofstream out(f, std::ios::app);
             out << "; noted\n";
         },
         "[WINK]\nXPOS=2\n; noted\n"},
        {"the file removed", [](const std::string& f) { std::remove(f.c_str()); }, "[WINK]\nXPOS=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string file = dir.file("e.ini");
        writeFile(file, "[WINK]\nXPOS=1\n");
        bool changed = false;
        auto update = [&](ReadResult, const std::string& text) -> std::optional<std::string> {
            std::string next = text;
            std::size_t at = next.find("XPOS=1");
            if (at != std::string::npos) next.replace(at, 6, "XPOS=2");
            else if (next.find("XPOS=") == std::string::npos) next = "[WINK]\nXPOS=2\n" + next;
            // The other program's change lands between the read and the rename.
            if (!changed) {
                changed = true;
                c.change(file);
            }
            return next;
        };
        EXPECT_EQ(plat::kernel::updateFileAtomically(file, update, LockWait::none()), UpdateResult::Replaced);
        EXPECT_EQ(readFile(file), c.after);
        EXPECT_EQ(listing(dir.path()), "e.ini\n");
    }
}

// While another program holds the lock, the program's thread does not wait
// for it: the flush is the writer's, which tries again later, and meanwhile
// the program reads its own writes. Once the lock is free, the flush reads
// what the other program saved, and both saves are in the file.
TEST(OtherWriters, AFlushNeverWaitsForAnotherWritersLock) {
    TempDir dir;
    const std::string file = dir.file("ravireda.ini");
    writeFile(file, "[WINK]\nXPOS=1\n");
    Deferred deferred;
    LockHolder other(file, temporaryOf(dir, "ravireda.ini"), "[WINK]\nXPOS=1\n[OTHER]\nCounter=1\n");
    ASSERT_TRUE(other.holding());

    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "40", file.c_str()));
    flushDue();  // tried, and back: the lock is not ours to wait for
    ASSERT_TRUE(other.seesAnotherWriter());
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=1\n");
    EXPECT_EQ(plat::kernel::nextProfileFlush(), std::nullopt);  // the writer has it
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "41", file.c_str()));
    flushAll();  // as at a drag's end
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), 41u);

    ASSERT_TRUE(other.finish());
    EXPECT_TRUE(waitUntil([&] { return readFile(file) == "[WINK]\nXPOS=41\n[OTHER]\nCounter=1\n"; }))
        << readFile(file);
    EXPECT_EQ(listing(dir.path()), "ravireda.ini\n");
}

// A lock held for long is tried less and less often: 20 ms after the
// first try, then 40, 80 ... up to a second between tries. The end of a
// drag, a menu or a dialog (flushProfiles) still has it tried at once.
TEST(OtherWriters, TheWriterBacksOffFromALockHeldLong) {
    TempDir dir;
    const std::string file = dir.file("ravireda.ini");
    writeFile(file, "[WINK]\nXPOS=1\n");
    Deferred deferred;
    LockHolder other(file, temporaryOf(dir, "ravireda.ini"), "[WINK]\nXPOS=1\n");
    ASSERT_TRUE(other.holding());
    ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "40", file.c_str()));
    plat::kernel::flushDueProfiles();

    // The tries, until one comes a second (less a margin) after the one
    // before: the 7th or 8th with the doubling (a loaded machine only
    // spaces them more), never with a try every 20 ms.
    int tries = 0;
    bool spacedOut = false;
    auto last = std::chrono::steady_clock::now();
    while (tries < 40 && !spacedOut) {
        ASSERT_TRUE(other.seesAnotherWriter()) << "try " << tries;
        const auto now = std::chrono::steady_clock::now();
        spacedOut = tries > 0 && now - last >= 900ms;
        last = now;
        ++tries;
    }
    EXPECT_TRUE(spacedOut);
    EXPECT_LE(tries, 10);

    plat::kernel::flushProfiles();
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(other.seesAnotherWriter());
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 500ms) << "the next try waited for its time";
    EXPECT_EQ(readFile(file), "[WINK]\nXPOS=1\n");
}

// At the end of the run the flush waits for the lock, but only so long:
// a lock freed meanwhile is taken (and what the other program saved is
// kept); one held for longer is given up with a line on stderr, and the
// other program's save stays as it left it.
TEST(OtherWriters, TheEndOfTheRunWaitsForALockOnlySoLong) {
    for (bool freedInTime : {true, false}) {
        SCOPED_TRACE(freedInTime ? "freed in time" : "held too long");
        TempDir dir;
        const std::string file = dir.file("ravireda.ini");
        writeFile(file, "[WINK]\nXPOS=1\n");
        const std::string theirs = "[WINK]\nXPOS=1\n[OTHER]\nCounter=9\n";
        LockHolder other(file, temporaryOf(dir, "ravireda.ini"), theirs);
        ASSERT_TRUE(other.holding());
        Deferred deferred;
        ASSERT_TRUE(WritePrivateProfileString("WINK", "XPOS", "77", file.c_str()));

        bool landed = false;
        ::testing::internal::CaptureStderr();
        std::thread end([&] { landed = plat::kernel::finishProfileWrites(); });
        ASSERT_TRUE(other.seesAnotherWriter());
        if (freedInTime) {
            ASSERT_TRUE(other.finish());
        }
        end.join();
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (freedInTime) {
            EXPECT_TRUE(landed);
            EXPECT_EQ(said, "");
            EXPECT_EQ(readFile(file), "[WINK]\nXPOS=77\n[OTHER]\nCounter=9\n");
        } else {
            EXPECT_FALSE(landed);
            EXPECT_NE(said.find("settings not saved: " + file + " stayed locked by another program"),
                      std::string::npos)
                << said;
            EXPECT_EQ(readFile(file), "[WINK]\nXPOS=1\n");
            ASSERT_TRUE(other.finish());
            EXPECT_EQ(readFile(file), theirs);
        }
        EXPECT_EQ(plat::kernel::nextProfileFlush(), std::nullopt);
        EXPECT_EQ(listing(dir.path()), "ravireda.ini\n");
    }
}

// Whether `sig` waits for delivery to the process `pid`.
bool pending(pid_t pid, int sig) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::uint64_t mask = 0;
    while (std::getline(status, line)) {
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            mask |= std::stoull(line.substr(7), nullptr, 16);
    }
    return (mask >> (sig - 1)) & 1;
}

// A second SIGTERM while the end of the run waits for another program's
// lock ends the process at once, and leaves that program's temporary file
// alone: its rename still lands.
TEST(OtherWriters, ASecondSignalWhileWaitingLeavesTheOtherWritersTemporary) {
    TempDir dir;
    const std::string file = dir.file("ravireda.ini");
    writeFile(file, "[WINK]\nXPOS=1\n");
    const std::string theirs = "[WINK]\nXPOS=1\n[OTHER]\nCounter=3\n";
    LockHolder other(file, temporaryOf(dir, "ravireda.ini"), theirs);
    ASSERT_TRUE(other.holding());

    pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        plat::kernel::catchExitSignals();
        plat::kernel::deferProfileWrites(testClock);
        WritePrivateProfileString("WINK", "XPOS", "55", file.c_str());
        plat::kernel::finishProfileWrites();
        _exit(0);
    }
    ASSERT_TRUE(other.seesAnotherWriter());  // the program waits for the lock
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(kill(program, SIGTERM), 0);
        // Each is taken before the next, or the two would be one.
        EXPECT_TRUE(waitUntil([&] { return !pending(program, SIGTERM); }));
    }
    int status = 0;
    ASSERT_EQ(waitpid(program, &status, 0), program);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(readFile(temporaryOf(dir, "ravireda.ini")), theirs);
    ASSERT_TRUE(other.finish());
    EXPECT_EQ(readFile(file), theirs);
    EXPECT_EQ(listing(dir.path()), "ravireda.ini\n");
}

// A second program that follows the protocol (the platform's own write,
// which lands at once) saves a key of its own again and again, each save
// checking that its last one is still in the file, until told to stop
// through `stop`; it tells `progress` once it has made `enough` saves.
struct SecondWriter {
    int writes = 0;  // its saves
    int lost = 0;    // its saves gone by its next one
};

[[noreturn]] void runSecondWriter(const std::string& file, int stop, int progress, int report, int enough) {
    SecondWriter w;
    pollfd p{stop, POLLIN, 0};
    for (unsigned n = 1; poll(&p, 1, 0) == 0; ++n) {
        if (n > 1 && GetPrivateProfileInt("OTHER", "Counter", 0, file.c_str()) != n - 1) ++w.lost;
        if (!WritePrivateProfileString("OTHER", "Counter", std::to_string(n).c_str(), file.c_str())) _exit(2);
        if (++w.writes == enough) {
            char c = 1;
            if (write(progress, &c, 1) != 1) _exit(2);
        }
    }
    if (write(report, &w, sizeof w) != static_cast<ssize_t>(sizeof w)) _exit(2);
    _exit(0);
}

// The program drags (writes its place and flushes, over and over) beside
// the second writer until that one has made a few hundred saves.
SecondWriter dragBeside(const std::string& file, int& lastPlace) {
    int stop[2], progress[2], report[2];
    EXPECT_EQ(pipe(stop), 0);
    EXPECT_EQ(pipe(progress), 0);
    EXPECT_EQ(pipe(report), 0);
    pid_t child = fork();
    if (child == 0) runSecondWriter(file, stop[0], progress[1], report[1], 200);
    // Its ends are its own: should it end early, the pipes say so.
    for (int fd : {stop[0], progress[1], report[1]}) close(fd);
    SecondWriter seen;
    {
        Deferred deferred;
        pollfd p{progress[0], POLLIN, 0};
        for (int i = 1; poll(&p, 1, 0) == 0; ++i) {
            const std::string place = std::to_string(i % 1000);
            WritePrivateProfileString("WINK", "XPOS", place.c_str(), file.c_str());
            WritePrivateProfileString("WINK", "YPOS", place.c_str(), file.c_str());
            lastPlace = i % 1000;
            g_now += plat::kernel::kProfileFlushDelayMs;
            flushDue();
        }
        send(stop[1]);
        EXPECT_EQ(read(report[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }  // the end of the run: what waits lands
    for (int fd : {stop[1], progress[0], report[0]}) close(fd);
    return seen;
}

TEST(OtherWriters, ASecondWriterThatFollowsTheProtocolLosesNothingDuringADrag) {
    TempDir dir;
    const std::string file = dir.file("ravireda.ini");
    writeFile(file, "[WINK]\nXPOS=1\nYPOS=1\n");
    int lastPlace = 0;
    SecondWriter w = dragBeside(file, lastPlace);
    EXPECT_EQ(w.lost, 0) << "of " << w.writes;
    EXPECT_EQ(GetPrivateProfileInt("WINK", "XPOS", 0, file.c_str()), static_cast<UINT>(lastPlace));
    EXPECT_EQ(GetPrivateProfileInt("OTHER", "Counter", 0, file.c_str()), static_cast<UINT>(w.writes));
    EXPECT_EQ(listing(dir.path()), "ravireda.ini\n");
}

}  // namespace
