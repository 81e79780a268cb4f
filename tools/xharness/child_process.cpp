/*
 * Starts a program by fork and exec as the leader of its own process group, and ends it when its
 * owner is destroyed, assigned over or stopped. The constructor prepares arguments, environment
 * and output file before forking; from then on pid_ and status_ carry the state. A pid_ of -1
 * stands for no child, and status_ is filled by reap, through which running, wait and stop learn
 * that the child has ended. startDisplayServer uses this to run a server and read its display
 * number from a pipe.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace xh {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                           const std::string& outputPath, int keepFd) {
    // Everything the child needs is prepared before fork.
    std::map<std::string, std::string> merged;
    // Split at the first '=', so a value may hold more of them: A=b=c gives the key A and the
    // value b=c.
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) merged[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env) {
        if (v.empty())
            merged.erase(k);
        else
            merged[k] = v;
    }
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : merged) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, args;
    // The pointers are taken once envStrings is complete; adding a string later could move the
    // others and leave them dangling.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& s : argvCopy) args.push_back(s.data());
    args.push_back(nullptr);
    int out = -1;
    if (!outputPath.empty()) out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);

    pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::setpgid(0, 0);
        // A test killed before its clean-up (a timeout) takes its servers along.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // A parent that died between fork and prctl sends no death signal any more. The child then
        // has another parent, and ends here instead of running on.
        if (::getppid() != parent) ::_exit(127);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0) ::dup2(devnull, 0);
        // Clears close-on-exec, so that the descriptor survives the exec under the same number.
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execve(args[0], args.data(), envp.data());
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (out >= 0) ::close(out);
}

ChildProcess::~ChildProcess() { stop(); }

// The source is left with -1, so its destructor does not stop the child that now belongs here.
ChildProcess::ChildProcess(ChildProcess&& o) noexcept : pid_(o.pid_), status_(o.status_) { o.pid_ = -1; }

ChildProcess& ChildProcess::operator=(ChildProcess&& o) noexcept {
    if (this != &o) {
        stop();
        pid_ = o.pid_;
        status_ = o.status_;
        o.pid_ = -1;
    }
    return *this;
}

bool ChildProcess::reap(bool block) {
    // Once status_ is set the child has been waited for, and its number may belong to another
    // process; it must not be waited for again.
    if (pid_ <= 0 || status_) return true;
    int st = 0;
    pid_t r = ::waitpid(pid_, &st, block ? 0 : WNOHANG);
    if (r == pid_) {
        // An exit code of 3 stays 3; an end by SIGKILL (9) gives 137.
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        return true;
    }
    return r < 0;  // not our child any more
}

bool ChildProcess::running() { return pid_ > 0 && !reap(false); }

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    // The child is checked before the clock, so even a timeout of zero reports one that has
    // already ended.
    while (!reap(false)) {
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0) return;
    // The child leads a process group of its own: what it started (a
    // window manager under dbus-run-session, its bus) goes along.
    if (!reap(false)) {
        ::kill(-pid_, SIGTERM);
        if (!wait(grace)) {
            ::kill(-pid_, SIGKILL);
            reap(true);
        }
        ::kill(-pid_, SIGKILL);
    }
    // A second stop now does nothing, while status_ stays for a later wait to return.
    pid_ = -1;
}

}  // namespace xh

namespace xh {

std::string startDisplayServer(std::vector<std::string> argv, const std::string& outputPath, ChildProcess& server) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    argv.push_back(std::to_string(fds[1]));
    server = ChildProcess(argv, {}, outputPath, fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        // The short poll lets the loop notice a dead server or the deadline while nothing arrives.
        if (::poll(&p, 1, 100) > 0) {
            char buf[32];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            // End of file: no process holds the write end any more, this one having closed its
            // copy above.
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        if (!server.running()) break;
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    return number.empty() ? std::string() : ":" + number;
}

}  // namespace xh
