#include "qt/paced_wait.h"

#include <sys/epoll.h>
#include <unistd.h>

namespace plat::qt {

PacedWait::PacedWait(int toolkitConnection) : epoll_(epoll_create1(EPOLL_CLOEXEC)), toolkit_(toolkitConnection) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.fd = toolkit_;
    if (epoll_ >= 0 && toolkit_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_ADD, toolkit_, &e);
}

PacedWait::~PacedWait() {
    if (epoll_ >= 0) close(epoll_);
}

void PacedWait::watch(int clock) {
    if (clock == clock_) return;
    if (clock_ >= 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, clock_, nullptr);
    clock_ = clock;
    // Each tick's arrival, whether the ones before it were read or not.
    epoll_event e{};
    e.events = EPOLLIN | EPOLLET;
    e.data.fd = clock;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, clock, &e) != 0) clock_ = -1;
}

PacedWait::Result PacedWait::wait(int clock, int timeoutMs) {
    const bool turn = ++waitsWithout_ >= kToolkitEvery;
    if (epoll_ < 0) {
        // No epoll set: a plain look, for Qt's loop to wait.
        return {false, true};
    }
    watch(clock);
    if (clock_ < 0) return {false, true};
    epoll_event events[2];
    // A signal (an exit signal's handler writes to a pipe Qt watches) or a
    // failure is Qt's to see.
    const int n = epoll_wait(epoll_, events, 2, timeoutMs);
    if (n < 0) return {false, true};
    Result r;
    for (int i = 0; i < n; ++i) {
        if (events[i].data.fd == toolkit_) r.toolkit = true;
        else if ((events[i].events & ~EPOLLIN) != 0) return {false, true};  // closed or failed
        else r.tick = true;
    }
    again_ = r.tick && r.toolkit;
    if (r.tick && turn) r.toolkit = true;
    return r;
}

}  // namespace plat::qt
