// A program started by a test, with its own environment, that is always
// stopped when the test is done with it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xh {

using Environment = std::map<std::string, std::string>;

class ChildProcess {
public:
    ChildProcess() = default;
    // Starts `argv` with the environment of this process changed by `env`
    // (an empty value removes the variable). stdout and stderr go to
    // `outputPath` (appended) unless it is empty. `keepFd` stays open in
    // the child (for a server's -displayfd).
    ChildProcess(const std::vector<std::string>& argv, const Environment& env, const std::string& outputPath,
                 int keepFd = -1);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code, or nothing if it still runs after `timeout`; a child
    // killed by a signal gives 128 + the signal.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // SIGTERM to its process group, then SIGKILL if it has not ended within
    // `grace`; what is left of the group is killed.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));

private:
    bool reap(bool block);
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Starts an X server `argv` (which must end in "-displayfd" and be given
// the descriptor itself after it by this call) and waits up to 15 seconds
// for it to say which display it took. Returns ":N", or an empty string when
// the server ended or said nothing.
std::string startDisplayServer(std::vector<std::string> argv, const std::string& outputPath, ChildProcess& server);

}  // namespace xh
