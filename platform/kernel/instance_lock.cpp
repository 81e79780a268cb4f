#include "kernel/instance_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "kernel/atomic_file.h"
#include "kernel/write_target.h"

namespace plat::kernel {
namespace {

// A directory of this user's that no one else may write to. (One inherited
// from another user, say through su, is not ours: sharing its lock would
// let their copy block ours.)
bool isPrivateDir(const std::string& dir, std::string* why = nullptr) {
    struct stat st;
    auto fail = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (dir.empty() || dir[0] != '/') return fail("not an absolute path");
    if (::stat(dir.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("not a directory");
    if (st.st_uid != ::geteuid()) return fail("the directory belongs to another user");
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return fail("others may write to the directory");
    if (::access(dir.c_str(), W_OK | X_OK) != 0) return fail(std::strerror(errno));
    return true;
}

std::string withoutTrailingSlash(std::string d) {
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

std::optional<std::string> runtimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || !isPrivateDir(dir)) return std::nullopt;
    return withoutTrailingSlash(dir);
}

std::string cacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return withoutTrailingSlash(xdg);
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd* pw = ::getpwuid(::geteuid());
        home = (pw && pw->pw_dir && pw->pw_dir[0] == '/') ? pw->pw_dir : "";
    }
    return withoutTrailingSlash(std::string(home) + "/.cache");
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
    if (std::optional<std::string> dir = runtimeDir()) return *dir + "/" + name + ".lock";
    return cacheDir() + "/" + name + ".lock";
}

InstanceLock::InstanceLock(const std::string& name) : path_(pathFor(name)) {
    const std::string dir = directoryOf(path_);
    if (!runtimeDir()) {
        makeDirectories(dir);
        std::string why;
        if (!isPrivateDir(dir, &why)) {
            error_ = why;
            return;
        }
    }
    int fd = openLockFile(path_);
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error_ = "not a regular file";
        ::close(fd);
        return;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == EWOULDBLOCK) outcome_ = Outcome::HeldByAnother;
        else error_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
    outcome_ = Outcome::Taken;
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
