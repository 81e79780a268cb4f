/*
 * Turns the screen's refresh rate into the shortest time between two hand-overs of pointer news.
 */
#include "qt/pointer/frame_pacing.h"

#include <cmath>

namespace plat::qt {

void FramePacer::setRefreshRate(double hz) {
    // Written as a negation so that NaN, which fails every comparison, also becomes 60.
    if (!(hz >= 1.0)) hz = 60.0;
    interval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

int FramePacer::intervalMs() const {
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(interval_).count());
}

int FramePacer::msUntilDue(Clock::time_point now) const {
    if (due(now)) return 0;
    auto left = *last_ + interval_ - now;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace plat::qt
