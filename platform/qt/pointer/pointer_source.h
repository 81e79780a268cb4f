// Where the pointer watch learns of the pointer: one of three sources (the
// recorded pointer, raw events, a poll), each with its own way to know the
// pointer now and to hand on what it learnt. A source tells the watch
// (PointerNews), which makes the events.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "backend/backend.h"

namespace plat::qt {

struct PointerSnapshot {
    Point position;
    std::uint16_t buttons = 0;  // X button mask
    xcb_window_t child = 0;     // the root's child under the pointer, if known
    bool childKnown = false;
};

// What a source hands on, in the order it happened.
class PointerNews {
public:
    // The pointer is at `s` (a Motion event when that is somewhere new).
    virtual void movedTo(const PointerSnapshot& s) = 0;
    // `button` was pressed or released with the pointer at `s`.
    virtual void buttonChanged(MouseButton button, bool press, const PointerSnapshot& s) = 0;

protected:
    ~PointerNews() = default;
};

class PointerSource {
public:
    virtual ~PointerSource() = default;

    // The pointer now (see PointerWatch::snapshot).
    virtual PointerSnapshot snapshot() = 0;
    // Hands what was learnt since the last call on, unless the last
    // hand-over was less than a refresh interval ago.
    virtual void deliver(PointerNews& news) = 0;
    // Milliseconds until deliver() or pollIfDue() has something to do
    // that no event from the server will announce, -1 for none.
    virtual int msUntilDue(std::uint32_t now) const = 0;
    // Asks the server where the pointer is if that is due (a polling source).
    virtual void pollIfDue(std::uint32_t now, PointerNews& news) = 0;
    // While suspended what happens is not handed on; when it ends, what
    // happened meanwhile is dropped.
    virtual void suspend(bool suspended) = 0;
    // Called just before suspend(false): the button changes of the
    // meanwhile stamped later than server time `serverTime` (from the first
    // such press on) are handed on after all, where the source knows their
    // times (the recorded pointer); the others drop them all.
    virtual void keepChangesAfter(std::uint32_t) {}
    // The refresh rate of the screen the program's window is on.
    virtual void setRefreshRate(double hz) = 0;

    // While the server's own clock paces the frames: the descriptor that
    // becomes readable when the next frame is due, so that the program's
    // thread can wait on it without Qt's loop; -1 otherwise.
    virtual int frameClock() const { return -1; }
    // That wait found a new tick on frameClock(): the next deliver() reads.
    virtual void frameClockRang() {}
    // Whether that wait, not Qt's loop, watches frameClock(): then the
    // ticks are read only now and then, for that wait ends at each new one
    // (paced_wait.h), and Qt's loop does not look at them.
    virtual void ownFrameClock(bool) {}
};

// X button numbers 1 to 3; false for the wheel and extra buttons.
bool buttonOfDetail(std::uint32_t detail, MouseButton& button);
// The X button mask bit of `button`.
std::uint16_t maskOfButton(MouseButton button);

}  // namespace plat::qt
