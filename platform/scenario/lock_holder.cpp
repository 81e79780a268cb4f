/*
 * Keeps an instance lock held in a forked child. The constructor opens two pipes: the child
 * reports on one whether it got the lock, then blocks reading the other, whose write end the
 * parent keeps as a lifeline. No byte is ever sent on the lifeline; its closing is the signal, so
 * the child also leaves when the parent dies. stop() ends and reaps the child.
 */
#include "scenario/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "kernel/instance_lock.h"

namespace plat::scenario {

namespace {

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

[[noreturn]] void holdLock(const std::string& name, int ready, int lifeline) {
    char answer = 0;
    {
        plat::kernel::InstanceLock lock(name);
        answer = lock.acquired() ? 1 : 0;
        while (::write(ready, &answer, 1) < 0 && errno == EINTR) {
        }
        ::close(ready);
        if (answer) {
            // Until the parent closes its end (or dies).
            char c;
            while (::read(lifeline, &c, 1) < 0 && errno == EINTR) {
            }
        }
    }
    ::_exit(0);
}

}  // namespace

LockHolder::LockHolder(const std::string& name) {
    int ready[2];
    int life[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    if (::pipe2(life, O_CLOEXEC) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    // The child must drop its copy of the lifeline's write end, or its own read would never see
    // end of file.
    if (pid_ == 0) {
        ::close(ready[0]);
        ::close(life[1]);
        holdLock(name, ready[1], life[0]);
    }
    ::close(ready[1]);
    ::close(life[0]);
    lifeline_ = life[1];
    char answer = 0;
    ssize_t n;
    do {
        n = ::read(ready[0], &answer, 1);
    } while (n < 0 && errno == EINTR);
    ::close(ready[0]);
    // If the child dies before answering, the read returns 0. The destructor does not run when a
    // constructor throws, so stop() is called here.
    if (n != 1 || !answer) {
        stop();
        throw std::runtime_error("lock: the instance lock \"" + name + "\" could not be taken");
    }
}

LockHolder::~LockHolder() { stop(); }

void LockHolder::stop() {
    closeFd(lifeline_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

}  // namespace plat::scenario
