#include "qt/paced_wait.h"

#include <poll.h>

namespace plat::qt {

PacedWait::Result PacedWait::wait(int clock, int timeoutMs) {
    if (++waitsWithout_ >= kToolkitEvery) return Result::Toolkit;
    pollfd fds[2] = {{clock, POLLIN, 0}, {toolkit_, POLLIN, 0}};
    // A signal (an exit signal's handler writes to a pipe Qt watches) or a
    // failure is Qt's to see.
    const int n = poll(fds, 2, timeoutMs);
    if (n < 0 || fds[1].revents != 0 || (fds[0].revents & ~POLLIN) != 0) return Result::Toolkit;
    return n == 0 ? Result::Deadline : Result::Clock;
}

}  // namespace plat::qt
