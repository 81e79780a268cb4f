#include "kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace plat::kernel {
namespace {

// $XDG_RUNTIME_DIR when it names a directory of this user's that it may
// write to. (One inherited from another user, say through su, is not ours:
// sharing its lock would let their copy block ours.)
const char* usableRuntimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || dir[0] != '/') return nullptr;
    struct stat st;
    if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return nullptr;
    if (::access(dir, W_OK | X_OK) != 0) return nullptr;
    return dir;
}

std::string fallbackPath(const std::string& name) {
    return "/tmp/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

// Opens the lock file without following a symbolic link planted there.
int openLockFile(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::string InstanceLock::pathFor(const std::string& name) {
    if (const char* dir = usableRuntimeDir()) {
        std::string d = dir;
        if (d.size() > 1 && d.back() == '/') d.pop_back();
        return d + "/" + name + ".lock";
    }
    return fallbackPath(name);
}

InstanceLock::InstanceLock(const std::string& name) : path_(pathFor(name)) {
    int fd = openLockFile(path_);
    if (fd < 0 && path_ != fallbackPath(name)) {
        // The runtime directory would not take the file: use /tmp.
        path_ = fallbackPath(name);
        fd = openLockFile(path_);
    }
    if (fd < 0) return;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    // The holder's process id, for a person looking at the file.
    std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd_, 0) == 0) {
        ssize_t ignored = ::pwrite(fd_, pid.data(), pid.size(), 0);
        (void)ignored;
    }
}

InstanceLock::~InstanceLock() {
    // Closing drops the lock. The file stays: removing it would let a copy
    // starting right now lock a different file than the one just released.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace plat::kernel
