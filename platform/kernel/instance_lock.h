// Tells whether another copy of the program runs for this user: a lock file
// held with flock(2), which the kernel drops when the holder dies, so a
// crashed copy never blocks the next start.
#pragma once

#include <string>

namespace plat::kernel {

class InstanceLock {
public:
    enum class Outcome {
        Taken,           // this process holds it now
        HeldByAnother,   // another process holds it: another copy runs
        Failed,          // it could not be tried (error() says why)
    };

    // Tries to take the lock named `name` without waiting, in the file
    // pathFor(name).
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Outcome outcome() const { return outcome_; }
    bool acquired() const { return outcome_ == Outcome::Taken; }
    const std::string& path() const { return path_; }
    // For Failed: what went wrong, e.g. "Too many levels of symbolic links".
    const std::string& error() const { return error_; }

    // The lock file: NAME.lock in $XDG_RUNTIME_DIR when that is a directory
    // of this user's that only this user may write to; else in the user's
    // cache directory ($XDG_CACHE_HOME, by default ~/.cache, made with mode
    // 0700 when missing) when it is one; else nothing is usable and the
    // result is the cache directory's path, which then fails. Never a
    // folder that others may write to, where they could plant a file or a
    // link at the name in advance.
    static std::string pathFor(const std::string& name);

private:
    std::string path_;
    std::string error_;
    Outcome outcome_ = Outcome::Failed;
    int fd_ = -1;
};

}  // namespace plat::kernel
