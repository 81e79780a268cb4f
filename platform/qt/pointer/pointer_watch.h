// The pointer anywhere on the screen: its position and buttons, and its
// movements and button changes turned into events, handed to the program
// no more often than the screen refreshes while the pointer keeps moving.
// It learns of them from the first source the server offers:
// - the RECORD extension (RecordedSource): every motion and button change,
//   warps included, with the position, read on the program's own thread;
//   the position and buttons are known without asking the server;
// - XInput 2 raw events (RawEventSource), then one pointer query per batch;
// - without either, a poll at the screen's refresh rate (PolledSource).
// Setting RAVIREDA_NO_RECORD=1 in the environment skips the first. On a
// Wayland session a compositor's feed may come on top (FedSource).
// The watch itself names the window of each event and holds the move
// loop's pointer grab.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "backend/backend.h"
#include "qt/pointer/pointer_feed.h"
#include "qt/pointer/pointer_source.h"
#include "qt/xcb/pointer_grab.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class FedSource;

class PointerWatch : private PointerNews {
public:
    // `windowOf` names the window of ours an X window is, or null.
    // `sink` receives the events.
    PointerWatch(X11& x11, std::function<HWND(xcb_window_t)> windowOf, std::function<void(const Event&)> sink,
                 std::function<std::uint32_t()> clock);
    ~PointerWatch();

    // The pointer now. Recorded: as last reported, no question to the
    // server. With raw events the last answer of the server holds until an
    // event says the pointer moved or a button changed; polled, one answer
    // serves the calls that follow closely (the tick asks for the position,
    // then the button).
    PointerSnapshot snapshot() { return source_->snapshot(); }
    bool buttonDown(MouseButton button) { return (snapshot().buttons & maskOfButton(button)) != 0; }

    // Hands what was learnt since the last call on as events, unless the
    // last hand-over was less than a refresh interval ago.
    void deliver();
    // Milliseconds until deliver() or pollIfDue() has something to do
    // that no event from the server will announce, -1 for none.
    int msUntilDue(std::uint32_t now) const { return source_->msUntilDue(now); }
    // Polls if it is due.
    void pollIfDue(std::uint32_t now) { source_->pollIfDue(now, *this); }
    // The refresh rate of the screen the program's window is on.
    void setRefreshRate(double hz) { source_->setRefreshRate(hz); }
    // See PointerSource::frameClock, frameClockRang and ownFrameClock.
    int frameClock() const { return source_->frameClock(); }
    void frameClockRang() { source_->frameClockRang(); }
    void ownFrameClock(bool own) { source_->ownFrameClock(own); }

    // While a pointer grab is held, every button event goes to `hwnd`.
    void grab(HWND hwnd, xcb_window_t window);
    void ungrab();
    HWND grabbed() const { return grabHwnd_; }
    // While the grab of the last grab() is refused for `ms` (another client
    // holds the pointer and does not hand it on), `ask` is called, once.
    void whileRefused(std::uint32_t ms, std::function<void()> ask);
    // While the toolkit runs a modal menu or box, pointer events are its own.
    void suspend(bool suspended) { source_->suspend(suspended); }
    // Ends a suspension; what was pressed later than server time
    // `keepAfter` is handed on all the same (see PointerSource::keepChangesAfter).
    void resume(std::optional<std::uint32_t> keepAfter) {
        if (keepAfter) source_->keepChangesAfter(*keepAfter);
        source_->suspend(false);
    }
    // From now on the compositor's feed tells the pointer too (FedSource);
    // null: the X source alone again. The feed must outlive its use.
    void useFeed(PointerFeed* feed);

private:
    void movedTo(const PointerSnapshot& s) override;
    void buttonChanged(MouseButton button, bool press, const PointerSnapshot& s) override;
    HWND windowUnder(const PointerSnapshot& s);
    void tryGrab();

    X11& x11_;
    std::function<HWND(xcb_window_t)> windowOf_;
    std::function<void(const Event&)> emit_;
    std::function<std::uint32_t()> clock_;
    std::unique_ptr<PointerSource> source_;
    FedSource* fed_ = nullptr;  // source_, while a feed is on top
    Point lastReported_;

    HWND grabHwnd_ = nullptr;
    xcb_window_t grabWindow_ = 0;
    PointerGrab pointerGrab_;
    std::uint32_t grabSince_ = 0;
    std::uint32_t refusedMs_ = 0;
    std::function<void()> whileRefused_;
};

}  // namespace plat::qt
