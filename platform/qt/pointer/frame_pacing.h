// When the pointer's news may be handed to the program: at most once per
// refresh interval of the screen while the pointer keeps moving, at once
// for the first motion after a still spell. So the pupils are drawn no
// more often than the screen can show them, and an isolated motion is
// drawn without delay.
#pragma once

#include <chrono>
#include <optional>

namespace plat::qt {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `hz` is the screen's refresh rate; anything below 1 Hz (unknown)
    // counts as 60 Hz.
    void setRefreshRate(double hz);
    Clock::duration interval() const { return interval_; }
    // The interval in whole milliseconds, rounded up (never faster than the screen).
    int intervalMs() const;

    // Whether news may be handed on at `now`: one interval after the last
    // hand-over, or at once when there was none that recent.
    bool due(Clock::time_point now) const { return !last_ || now >= *last_ + interval_; }
    // Milliseconds (rounded up) until due, 0 when due now.
    int msUntilDue(Clock::time_point now) const;
    // News was handed on at `now`.
    void handedOn(Clock::time_point now) { last_ = now; }

private:
    Clock::duration interval_ = std::chrono::microseconds(16667);
    std::optional<Clock::time_point> last_;
};

}  // namespace plat::qt
