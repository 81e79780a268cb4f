// "Another copy of the program runs": a child process that takes the
// instance lock and holds it until it is stopped (or this process ends).
#pragma once

#include <string>
#include <sys/types.h>

namespace plat::scenario {

class LockHolder {
public:
    // Forks the holder and waits until it has the lock named `name`. Throws
    // std::runtime_error when it could not take it.
    explicit LockHolder(const std::string& name);
    ~LockHolder();
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    void stop();

    pid_t pid_ = -1;
    int lifeline_ = -1;  // the holder exits when this closes
};

}  // namespace plat::scenario
