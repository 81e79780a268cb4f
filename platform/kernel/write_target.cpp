/*
 * Follows the symbolic links at a path to the file a write really lands on, then decides whether
 * that file may be replaced. The permission check expects the resolved path and looks at the
 * target's directory as well as the file. The mode bits and the kernel's own answer must both
 * agree.
 */
#include "kernel/write_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace plat::kernel {
namespace {

constexpr int kMaxLinks = 40;

bool inGroup(gid_t gid) {
    if (gid == ::getegid()) return true;
    int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    n = ::getgroups(n, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

// `ownerBits` (S_IRUSR, S_IWUSR, S_IXUSR together) for the class of the
// permission bits that applies to this user.
bool bitsAllow(const struct stat& st, mode_t ownerBits) {
    mode_t need = ownerBits;
    // Only one class of bits counts: an owner shut out by mode 0077 is not let in by the group
    // bits. S_IWUSR, 0200, becomes 0020 for the group and 0002 for others.
    if (st.st_uid != ::geteuid()) need = inGroup(st.st_gid) ? ownerBits >> 3 : ownerBits >> 6;
    return (st.st_mode & need) == need;
}

bool kernelAllows(const std::string& path, int how) {
    return ::faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS) == 0;
}

}  // namespace

std::string directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> resolveWriteTarget(const std::string& path) {
    std::string at = path;
    // Forty links take 41 passes, the last one finding something that is no link; a loop of links
    // runs out here.
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(at.c_str(), buf.data(), buf.size());
        // readlink cuts a long target silently, so a full buffer counts as a failure.
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::nullopt;
        std::string target(buf.data(), static_cast<std::size_t>(n));
        at = target.front() == '/' ? target : directoryOf(at) + "/" + target;
    }
    return std::nullopt;
}

bool mayReplace(const std::string& target) {
    const std::string dir = directoryOf(target);
    struct stat ds;
    if (::stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return false;
    if (!bitsAllow(ds, S_IWUSR | S_IXUSR) || !kernelAllows(dir, W_OK | X_OK)) return false;
    struct stat fs;
    // A missing file may be made; any other error refuses.
    if (::stat(target.c_str(), &fs) != 0) return errno == ENOENT;
    return S_ISREG(fs.st_mode) && bitsAllow(fs, S_IRUSR | S_IWUSR) && kernelAllows(target, R_OK | W_OK);
}

}  // namespace plat::kernel
