#include "qt/qt_desktop.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>

#include "clock/deadline.h"
#include "clock/steady_clock.h"

namespace plat::qt {

namespace {
// Qt's events are looked at without waiting at most this often.
constexpr std::uint64_t kPumpGapNs = 1000000;
// While a change of frame waits for a button's release, the server is asked this often.
constexpr std::uint32_t kReleaseLookMs = 20;
}  // namespace

// ---- The wait of the idle loop ------------------------------------------------

void QtDesktop::push(const Event& e) {
    // One pending motion is enough: the position is the pointer's latest.
    if (e.type == Event::Type::Motion && !events_.empty() && events_.back().type == Event::Type::Motion &&
        events_.back().hwnd == e.hwnd) {
        events_.back() = e;
        return;
    }
    events_.push_back(e);
}

bool QtDesktop::take(Event& e) {
    if (events_.empty()) return false;
    e = events_.front();
    events_.pop_front();
    return true;
}

int QtDesktop::waitTimeout(std::uint32_t t) {
    int timeout = pointer_->msUntilDue(t);  // -1: no limit
    if (wakeAt_) clock::shortenWait(timeout, t, *wakeAt_);
    if (closingCatcher_->pending()) clock::shortenWait(timeout, t, t + ClosingCatcher::kLookMs);
    for (const auto& [hwnd, s] : windows_) {
        s.wm().shortenWait(timeout, t);
        if (auto at = s.map().deadline()) clock::shortenWait(timeout, t, *at);
        if (s.reframeHeld()) clock::shortenWait(timeout, t, t + kReleaseLookMs);
        s.presentAgainAt().shortenWait(timeout, t);
    }
    return timeout;
}

void QtDesktop::pump(bool wait, int timeoutMs) {
    std::uint64_t t = clock::steadyNs();
    if (wait) {
        // While the server's clock paces the frames, the program waits for
        // the next one itself, and Qt's loop runs when it has something
        // (paced_wait.h).
        if (int clock = pointer_->frameClock(); clock >= 0) {
            x11_.flush();  // what Qt asked of the server meanwhile, as its loop would before it waits
            pointer_->ownFrameClock(true);
            const PacedWait::Result r = pacedWait_.wait(clock, timeoutMs);
            if (r.tick) pointer_->frameClockRang();
            if (r.tick || !r.toolkit) {
                // The frame is due (or the time-out passed): Qt's loop, when
                // it is to run, runs without waiting.
                if (r.toolkit) {
                    pacedWait_.toolkitRan();
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                    QCoreApplication::sendPostedEvents();
                }
                pumpedNs_ = clock::steadyNs();
                pointer_->deliver();
                return;
            }
            // Qt's loop waits instead: the ticks wake it through its own look at the clock.
            pointer_->ownFrameClock(false);
        }
        pacedWait_.toolkitRan();
        if (timeoutMs >= 0) wakeTimer_.start(timeoutMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        wakeTimer_.stop();
        // What another thread posted woke the loop, which left it for the next look.
        QCoreApplication::sendPostedEvents();
        pumpedNs_ = clock::steadyNs();
    } else if (t - pumpedNs_ >= kPumpGapNs) {
        // The program asks again and again while it draws a frame: Qt is
        // looked at once, what came meanwhile waits for the next look.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        pumpedNs_ = t;
    }
    pointer_->deliver();
}

bool QtDesktop::nextEvent(Event& e, bool wait) {
    sync();
    pump(false, 0);
    closingCatcher_->lookAgain(now());
    checkGeometries();
    if (take(e)) return true;
    if (!wait) return false;
    for (;;) {
        std::uint32_t t = now();
        if (wakeAt_ && clock::due(t, *wakeAt_)) {
            wakeAt_.reset();
            return false;
        }
        pointer_->pollIfDue(t);
        // Posted since the last look: taken now, the wait would only hold it.
        QCoreApplication::sendPostedEvents();
        pointer_->deliver();
        if (take(e)) return true;
        pump(true, waitTimeout(now()));
        closingCatcher_->lookAgain(now());
        checkGeometries();
        if (take(e)) return true;
        // A window the window manager iconified again is shown at once.
        sync();
    }
}

void QtDesktop::requestWake(std::uint32_t timeMs) {
    clock::keepEarliest(wakeAt_, timeMs);
}

}  // namespace plat::qt
