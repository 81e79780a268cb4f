#include "kernel/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "kernel/write_target.h"

namespace plat::kernel {
namespace {

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool readAll(int fd, const struct stat& st, std::string& out) {
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    std::vector<char> buf(256 * 1024);
    for (;;) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return false;
        }
        if (n == 0) return true;
        out.append(buf.data(), static_cast<std::size_t>(n));
    }
}

// The temporary file this process holds the lock of and has not renamed
// yet, for removeTemporaryInProgress. Marked only while that is so: a
// temporary file that another writer holds is never ours to remove.
char g_temporary[PATH_MAX + 1];
volatile std::sig_atomic_t g_temporaryInUse = 0;

class TemporaryInUse {
public:
    explicit TemporaryInUse(const std::string& path) {
        if (path.size() > PATH_MAX) return;
        std::memcpy(g_temporary, path.c_str(), path.size() + 1);
        g_temporaryInUse = 1;
    }
    ~TemporaryInUse() { release(); }
    TemporaryInUse(const TemporaryInUse&) = delete;
    TemporaryInUse& operator=(const TemporaryInUse&) = delete;
    // Before the name stops being ours (renamed or removed by us).
    void release() { g_temporaryInUse = 0; }
};

// Between two looks at a lock that another writer holds.
constexpr auto kLockPollInterval = std::chrono::milliseconds(5);

enum class LockResult { Locked, Busy, Failed };

LockResult lockFile(int fd, const LockWait& wait) {
    for (;;) {
        int op = wait.kind == LockWait::Kind::Forever ? LOCK_EX : LOCK_EX | LOCK_NB;
        if (::flock(fd, op) == 0) return LockResult::Locked;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockResult::Failed;
        if (wait.kind == LockWait::Kind::None || std::chrono::steady_clock::now() >= wait.until)
            return LockResult::Busy;
        std::this_thread::sleep_for(kLockPollInterval);
    }
}

// Opens the temporary file `tmp` for this writer alone: locked, empty,
// ours, and still named `tmp`.
LockResult openTemporary(const std::string& tmp, const LockWait& wait, int& out) {
    out = -1;
    // Each time the name was gone, another writer finished a write. One
    // that may wait keeps trying as long as it may; one that may not, a
    // few times.
    constexpr int kQuickAttempts = 8;
    for (int attempt = 0; wait.kind != LockWait::Kind::None || attempt < kQuickAttempts; ++attempt) {
        if (wait.kind == LockWait::Kind::Until && attempt > 0 && std::chrono::steady_clock::now() >= wait.until)
            return LockResult::Busy;
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno == EINTR) continue;
            // A symbolic link in the way is removed, never followed: it is
            // nobody's temporary file.
            if (errno == ELOOP && ::unlink(tmp.c_str()) == 0) continue;
            return LockResult::Failed;
        }
        LockResult locked = lockFile(fd, wait);
        if (locked != LockResult::Locked) {
            ::close(fd);
            return locked;
        }
        struct stat mine, named;
        bool same = ::fstat(fd, &mine) == 0 && ::lstat(tmp.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
                    mine.st_ino == named.st_ino;
        if (!same) {
            // Renamed (or removed) by the writer we waited for: start again.
            ::close(fd);
            continue;
        }
        if (!S_ISREG(mine.st_mode) || mine.st_uid != ::geteuid() || ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return LockResult::Failed;
        }
        out = fd;
        return LockResult::Locked;
    }
    return LockResult::Busy;
}

// What tells one state of a file from another: which file it is, and its
// size and times (any write changes them, a rename over it the inode).
struct Identity {
    bool present = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
};

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool sameState(const Identity& a, const Identity& b) {
    if (a.present != b.present) return false;
    return !a.present || (a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime == b.mtime &&
                          a.ctime == b.ctime);
}

Identity identityOf(const struct stat& st) {
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The file at `path` now, without opening it.
std::optional<Identity> identityAt(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return identityOf(st);
    if (errno == ENOENT) return Identity{};
    return std::nullopt;
}

// Reads the regular file at `path` into `out`, keeping it open in `keep`
// (so that its inode cannot be reused while the update compares against
// it) and telling what state was read.
ReadResult readForUpdate(const std::string& path, std::string& out, int& keep, Identity& read) {
    out.clear();
    keep = -1;
    read = {};
    int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (raw < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    Fd fd(raw);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Failed;
    if (!readAll(fd.get(), st, out)) return ReadResult::Failed;
    // Written to while it was read: the state is the one after.
    if (::fstat(fd.get(), &st) != 0) return ReadResult::Failed;
    read = identityOf(st);
    keep = ::dup(fd.get());
    return keep >= 0 ? ReadResult::Ok : ReadResult::Failed;
}

// The new text into the temporary file `fd`, on the disk, with the mode of
// the file it replaces (`keptFd`, -1 for none).
bool writeTemporary(int fd, int keptFd, const std::string& text) {
    mode_t mode = 0644;
    struct stat st;
    if (keptFd >= 0 && ::fstat(keptFd, &st) == 0) mode = st.st_mode & 07777;
    return ::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, text) &&
           ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
}

// Makes a rename in `dir` durable. The new file is in place already, so a
// failure here does not make the write fail.
void syncDirectory(const std::string& dir) {
    int dirRaw = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirRaw < 0) return;
    Fd dirFd(dirRaw);
    ::fsync(dirFd.get());
}

}  // namespace

ReadResult readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (raw < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    Fd fd(raw);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Failed;
    return readAll(fd.get(), st, out) ? ReadResult::Ok : ReadResult::Failed;
}

UpdateResult updateFileAtomically(const std::string& requested, const FileUpdate& update, LockWait wait, int* error) {
    // The error of a failure, taken before the clean-up that may change it.
    auto failed = [&](int why) {
        if (error) *error = why;
        return UpdateResult::Failed;
    };
    std::optional<std::string> target = resolveWriteTarget(requested);
    if (!target || !mayReplace(*target)) return failed(EACCES);
    const std::string& path = *target;
    const std::string dir = directoryOf(path);
    const std::string tmp = dir + "/." + baseNameOf(path) + ".tmp";

    int raw = -1;
    LockResult locked = openTemporary(tmp, wait, raw);
    if (locked == LockResult::Busy) return UpdateResult::Busy;
    if (locked == LockResult::Failed) return failed(errno);
    // The lock holds until the descriptor closes, after the rename.
    Fd fd(raw);
    TemporaryInUse inUse(tmp);
    auto giveUp = [&](UpdateResult r) {
        if (r == UpdateResult::Failed) failed(errno);
        inUse.release();
        ::unlink(tmp.c_str());
        return r;
    };

    // Another writer that takes no lock may replace the file at any
    // moment; each time it did, the update starts again from its file.
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string current;
        int keptRaw = -1;
        Identity read;
        ReadResult r = readForUpdate(path, current, keptRaw, read);
        Fd kept(keptRaw);
        if (r == ReadResult::Failed) return giveUp(UpdateResult::Failed);
        std::optional<std::string> next = update(r, current);
        if (!next) return giveUp(UpdateResult::Unchanged);

        if (!writeTemporary(fd.get(), kept.get(), *next)) return giveUp(UpdateResult::Failed);

        std::optional<Identity> now = identityAt(path);
        if (!now) return giveUp(UpdateResult::Failed);
        if (!sameState(*now, read)) continue;
        inUse.release();
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            failed(errno);
            ::unlink(tmp.c_str());
            return UpdateResult::Failed;
        }
        syncDirectory(dir);
        return UpdateResult::Replaced;
    }
    // Replaced again and again while we wrote: leave it to the other writer.
    return giveUp(UpdateResult::Busy);
}

void removeTemporaryInProgress() {
    if (g_temporaryInUse) ::unlink(g_temporary);
}

bool makeDirectories(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty()) continue;
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat::kernel
