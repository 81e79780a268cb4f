/*
 * Asks the server for the pointer at a fixed interval and reports the motion first, then each
 * button whose bit differs from the last poll. The caller's loop drives it: msUntilDue() says how
 * long to wait, pollIfDue() asks.
 */
#include "qt/pointer/polled_source.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <utility>

#include "clock/deadline.h"

namespace plat::qt {

namespace {
int refreshIntervalMs() {
    double hz = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->refreshRate() : 60.0;
    // Written as a negation so that NaN falls back to 60 too; 60 Hz gives 17 ms, 144 Hz gives 7.
    if (!(hz >= 1.0)) hz = 60.0;
    return std::max(1, static_cast<int>(std::lround(1000.0 / hz)));
}
}  // namespace

PolledSource::PolledSource(QueriedPointer query, const PointerSnapshot& start, std::function<std::uint32_t()> clock)
    : query_(std::move(query)),
      intervalMs_(refreshIntervalMs()),
      nextPoll_(clock() + static_cast<std::uint32_t>(intervalMs_)),
      lastButtons_(start.buttons) {}

int PolledSource::msUntilDue(std::uint32_t now) const {
    if (clock::due(now, nextPoll_)) return 0;
    return static_cast<int>(nextPoll_ - now);
}

void PolledSource::pollIfDue(std::uint32_t now, PointerNews& news) {
    if (!clock::due(now, nextPoll_)) return;
    // Set before the suspension check, or msUntilDue() would stay at 0 while suspended; counted
    // from `now`, so a late poll is not followed by catch-up polls.
    nextPoll_ = now + static_cast<std::uint32_t>(intervalMs_);
    if (suspended_) return;
    PointerSnapshot s = query_.ask();
    news.movedTo(s);
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        bool was = (lastButtons_ & maskOfButton(b)) != 0;
        bool is = (s.buttons & maskOfButton(b)) != 0;
        if (was != is) news.buttonChanged(b, is, s);
    }
    lastButtons_ = s.buttons;
}

void PolledSource::suspend(bool suspended) {
    suspended_ = suspended;
    // What happened meanwhile was the menu's or the box's.
    if (!suspended) lastButtons_ = query_.ask().buttons;
}

}  // namespace plat::qt
