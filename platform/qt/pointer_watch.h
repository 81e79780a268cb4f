// The pointer anywhere on the screen: its position and buttons asked of
// the X server, and its movements and button changes turned into events.
// Changes come as XInput 2 raw events selected on the root window (they
// arrive whichever window the pointer is over, and while another program
// holds a grab); a warp makes no raw event, so a slow poll on a thread of
// its own covers it (WarpWatch). A server without XInput 2 is polled at the
// screen's refresh rate.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "core/backend.h"
#include "qt/warp_watch.h"
#include "qt/x11.h"

namespace plat::qt {

class PointerWatch : public QAbstractNativeEventFilter {
public:
    struct Snapshot {
        Point position;
        std::uint16_t buttons = 0;  // X button mask
        xcb_window_t child = 0;     // the root's child under the pointer
    };

    // `windowOf` names the window of ours an X window is, or null.
    // `sink` receives the events.
    PointerWatch(X11& x11, std::function<HWND(xcb_window_t)> windowOf, std::function<void(const Event&)> sink,
                 std::function<std::uint32_t()> clock);
    ~PointerWatch() override;

    bool rawEvents() const { return rawEvents_; }

    // The pointer now. With raw events the last answer of the server holds
    // until an event says the pointer moved or a button changed; without,
    // one answer serves the calls that follow closely (the tick asks for
    // the position, then the button).
    Snapshot snapshot();
    bool buttonDown(MouseButton button);

    // Turns what the raw events reported since the last call into events.
    void deliver();
    // Milliseconds until the next poll of this thread is due, -1 for none.
    int msUntilPoll(std::uint32_t now) const;
    // Polls if it is due.
    void pollIfDue(std::uint32_t now);

    // While a pointer grab is held, every button event goes to `hwnd`.
    void grab(HWND hwnd, xcb_window_t window);
    void ungrab();
    HWND grabbed() const { return grabHwnd_; }
    // While the toolkit runs a modal menu or box, pointer events are its own.
    void suspend(bool suspended);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Transition {
        MouseButton button;
        bool press;
    };
    bool selectRawEvents();
    Snapshot query();
    HWND windowUnder(const Snapshot& s);
    void emitButton(const Transition& t, const Snapshot& s);
    // A Motion event when the pointer is somewhere new.
    void reportPosition(const Snapshot& s);
    void tryGrab();

    X11& x11_;
    std::function<HWND(xcb_window_t)> windowOf_;
    std::function<void(const Event&)> emit_;
    std::function<std::uint32_t()> clock_;

    bool rawEvents_ = false;
    bool rawDuringGrabs_ = false;
    std::uint8_t xinputOpcode_ = 0;
    int pollInterval_ = 100;  // milliseconds
    std::uint32_t nextPoll_ = 0;

    Snapshot cached_;
    std::uint32_t cachedAt_ = 0;
    bool cacheValid_ = false;

    bool motionSeen_ = false;
    std::vector<Transition> transitions_;
    Point lastReported_;
    std::uint16_t lastButtons_ = 0;
    bool suspended_ = false;

    QObject context_;  // runs the warp watch's news on this thread
    std::unique_ptr<WarpWatch> warps_;

    HWND grabHwnd_ = nullptr;
    xcb_window_t grabWindow_ = 0;
    bool grabHeld_ = false;
};

}  // namespace plat::qt
