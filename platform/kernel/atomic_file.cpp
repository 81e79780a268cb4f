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

// The temporary file this process is writing, for removeTemporaryInProgress.
char g_temporary[PATH_MAX + 1];
volatile std::sig_atomic_t g_temporaryInUse = 0;

class TemporaryInUse {
public:
    explicit TemporaryInUse(const std::string& path) {
        if (path.size() > PATH_MAX) return;
        std::memcpy(g_temporary, path.c_str(), path.size() + 1);
        g_temporaryInUse = 1;
    }
    ~TemporaryInUse() { g_temporaryInUse = 0; }
    TemporaryInUse(const TemporaryInUse&) = delete;
    TemporaryInUse& operator=(const TemporaryInUse&) = delete;
};

// Opens the temporary file `tmp` for this writer alone: locked, empty,
// ours, and still named `tmp`. -1 when that cannot be had.
int openTemporary(const std::string& tmp) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd < 0) {
            if (errno == EINTR) continue;
            // A symbolic link in the way is removed, never followed.
            if (errno == ELOOP && ::unlink(tmp.c_str()) == 0) continue;
            return -1;
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        struct stat mine, named;
        bool same = rc == 0 && ::fstat(fd, &mine) == 0 && ::lstat(tmp.c_str(), &named) == 0 &&
                    mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
        if (!same) {
            // Renamed (or removed) by the writer we waited for: start again.
            ::close(fd);
            if (rc != 0) return -1;
            continue;
        }
        if (!S_ISREG(mine.st_mode) || mine.st_uid != ::geteuid() || ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    return -1;
}

}  // namespace

ReadResult readWholeFile(const std::string& path, std::string& out) {
    out.clear();
    int raw = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (raw < 0) return (errno == ENOENT || errno == ENOTDIR) ? ReadResult::Missing : ReadResult::Failed;
    Fd fd(raw);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Failed;
    if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    std::vector<char> buf(64 * 1024);
    for (;;) {
        ssize_t n = ::read(fd.get(), buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            out.clear();
            return ReadResult::Failed;
        }
        if (n == 0) break;
        out.append(buf.data(), static_cast<std::size_t>(n));
    }
    return ReadResult::Ok;
}

bool replaceFileAtomically(const std::string& requested, std::string_view contents) {
    std::optional<std::string> target = resolveWriteTarget(requested);
    if (!target || !mayReplace(*target)) return false;
    const std::string& path = *target;
    const std::string dir = directoryOf(path);

    mode_t mode = 0644;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) mode = st.st_mode & 07777;

    const std::string tmp = dir + "/." + baseNameOf(path) + ".tmp";
    TemporaryInUse inUse(tmp);
    Fd fd(openTemporary(tmp));
    if (fd.get() < 0) return false;
    // The lock holds until the descriptor closes, after the rename.
    bool ok = writeAll(fd.get(), contents) && ::fchmod(fd.get(), mode) == 0 && ::fsync(fd.get()) == 0;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable. The new file is in place already, so
    // a failure here does not make the write fail.
    int dirRaw = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirRaw >= 0) {
        Fd dirFd(dirRaw);
        ::fsync(dirFd.get());
    }
    return true;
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
