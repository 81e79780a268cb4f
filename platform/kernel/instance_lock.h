// Tells whether another copy of the program runs for this user: a lock file
// held with flock(2), which the kernel drops when the holder dies, so a
// crashed copy never blocks the next start.
#pragma once

#include <string>

namespace plat::kernel {

class InstanceLock {
public:
    // Tries to take the lock named `name` without waiting. The file lives in
    // $XDG_RUNTIME_DIR, or in /tmp with the user id in its name.
    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds it.
    bool acquired() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    static std::string pathFor(const std::string& name);

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace plat::kernel
