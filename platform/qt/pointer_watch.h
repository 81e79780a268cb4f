// The pointer anywhere on the screen: its position and buttons, and its
// movements and button changes turned into events, handed to the program
// no more often than the screen refreshes while the pointer keeps moving.
// Three ways to learn of them, the first the server offers:
// - the RECORD extension (RecordPointer): every motion and button change,
//   warps included, with the position, read on the program's own thread;
//   the position and buttons are known without asking the server;
// - XInput 2 raw events selected on the root window (they arrive whichever
//   window the pointer is over, and while another program holds a grab),
//   then one pointer query per batch; a warp makes no raw event, so a slow
//   poll on a thread of its own covers it (WarpWatch);
// - without either, a poll at the screen's refresh rate.
// Setting RAVIREDA_NO_RECORD=1 in the environment skips the first.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "qt/frame_pacing.h"
#include "qt/record_pointer.h"
#include "qt/warp_watch.h"
#include "qt/x11.h"

namespace plat::qt {

class PointerWatch : public QAbstractNativeEventFilter {
public:
    enum class Source { Record, RawEvents, Poll };

    struct Snapshot {
        Point position;
        std::uint16_t buttons = 0;  // X button mask
        xcb_window_t child = 0;     // the root's child under the pointer, if known
        bool childKnown = false;
    };

    // `windowOf` names the window of ours an X window is, or null.
    // `sink` receives the events.
    PointerWatch(X11& x11, std::function<HWND(xcb_window_t)> windowOf, std::function<void(const Event&)> sink,
                 std::function<std::uint32_t()> clock);
    ~PointerWatch() override;

    Source source() const { return source_; }

    // The pointer now. Recorded: as last reported, no question to the
    // server. With raw events the last answer of the server holds until an
    // event says the pointer moved or a button changed; polled, one answer
    // serves the calls that follow closely (the tick asks for the position,
    // then the button).
    Snapshot snapshot();
    bool buttonDown(MouseButton button);

    // Hands what was learnt since the last call on as events, unless the
    // last hand-over was less than a refresh interval ago.
    void deliver();
    // Milliseconds until deliver() or pollIfDue() has something to do
    // that no event from the server will announce, -1 for none.
    int msUntilDue(std::uint32_t now) const;
    // Polls if it is due.
    void pollIfDue(std::uint32_t now);
    // The refresh rate of the screen the program's window is on.
    void setRefreshRate(double hz);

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
    void deliverRecorded();
    // While the recorded pointer keeps moving, one timer armed for good
    // says when each frame is due; it stops when the pointer stands still.
    void pace(bool on);
    void deliverRaw();
    void tryGrab();

    X11& x11_;
    std::function<HWND(xcb_window_t)> windowOf_;
    std::function<void(const Event&)> emit_;
    std::function<std::uint32_t()> clock_;

    Source source_ = Source::Poll;
    std::unique_ptr<RecordPointer> record_;
    FramePacer pacer_;
    QTimer frameTimer_;
    bool frameDue_ = false;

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
