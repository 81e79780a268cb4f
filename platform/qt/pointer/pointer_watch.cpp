/*
 * Picks a pointer source at construction and turns what it reports into events for the sink. The
 * source calls back movedTo() and buttonChanged() while deliver() or pollIfDue() runs; a motion to
 * the place last reported is dropped, and a window set by grab() takes the events even while the
 * server still refuses the grab. Each deliver() tries a refused grab again, so its success depends
 * on deliver() being called.
 */
#include "qt/pointer/pointer_watch.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "qt/pointer/fed_source.h"
#include "qt/pointer/polled_source.h"
#include "qt/pointer/queried_pointer.h"
#include "qt/pointer/raw_event_source.h"
#include "qt/pointer/recorded_source.h"
#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
// RAVIREDA_NO_RECORD=1 (anything but empty or 0) takes the raw events or the poll instead.
bool recordRefused() {
    const char* v = std::getenv("RAVIREDA_NO_RECORD");
    return v && *v && std::strcmp(v, "0") != 0;
}

// The first source the server offers; `start` is where the pointer is.
std::unique_ptr<PointerSource> chooseSource(X11& x11, QueriedPointer query, const PointerSnapshot& start,
                                            const std::function<std::uint32_t()>& clock) {
    if (!recordRefused()) {
        if (auto record = RecordPointer::start(x11.connection(), {start.position, start.buttons}))
            return std::make_unique<RecordedSource>(std::move(record));
    }
    // start() moves `query` out only when it succeeds, so after a null it is still whole for the
    // polled source.
    if (auto raw = RawEventSource::start(x11, query)) return raw;
    return std::make_unique<PolledSource>(std::move(query), start, clock);
}
}  // namespace

PointerWatch::PointerWatch(X11& x11, std::function<HWND(xcb_window_t)> windowOf,
                           std::function<void(const Event&)> sink, std::function<std::uint32_t()> clock)
    : x11_(x11), windowOf_(std::move(windowOf)), emit_(std::move(sink)), clock_(std::move(clock)) {
    QueriedPointer query(x11_, clock_);
    // Asked before the source exists: the answer seeds it and lastReported_, so a first report
    // from the same place makes no Motion event.
    PointerSnapshot start = query.ask();
    source_ = chooseSource(x11_, std::move(query), start, clock_);
    lastReported_ = start.position;
}

PointerWatch::~PointerWatch() = default;

HWND PointerWatch::windowUnder(const PointerSnapshot& s) {
    xcb_connection_t* c = x11_.connection();
    xcb_window_t w = s.child;
    if (!s.childKnown) {
        XcbReply<xcb_query_pointer_reply_t> r(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, x11_.root()), nullptr));
        w = r ? r->child : 0;
    }
    // Down through the window manager's frames to the window the pointer is
    // in; the server leaves out the see-through parts of shaped windows.
    for (int depth = 0; w && depth < 8; ++depth) {
        if (HWND h = windowOf_(w)) return h;
        XcbReply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr));
        if (!r) break;
        w = r->child;
    }
    return nullptr;
}

void PointerWatch::buttonChanged(MouseButton button, bool press, const PointerSnapshot& s) {
    Event e;
    e.type = press ? Event::Type::ButtonPress : Event::Type::ButtonRelease;
    e.button = button;
    e.screen = s.position;
    e.hwnd = grabHwnd_ ? grabHwnd_ : windowUnder(s);
    e.time = clock_();
    emit_(e);
}

void PointerWatch::movedTo(const PointerSnapshot& s) {
    if (s.position == lastReported_) return;
    Event e;
    e.type = Event::Type::Motion;
    e.screen = s.position;
    e.hwnd = grabHwnd_;
    e.time = clock_();
    emit_(e);
    lastReported_ = s.position;
}

void PointerWatch::deliver() {
    tryGrab();
    source_->deliver(*this);
}

void PointerWatch::useFeed(PointerFeed* feed) {
    // release() hands the X source back, then the assignment destroys the FedSource, which leaves
    // fed_ dangling until it is cleared.
    if (fed_) source_ = fed_->release();
    fed_ = nullptr;
    if (!feed) return;
    auto fed = std::make_unique<FedSource>(std::move(source_), *feed, QueriedPointer(x11_, clock_));
    fed_ = fed.get();
    source_ = std::move(fed);
}

void PointerWatch::grab(HWND hwnd, xcb_window_t window) {
    // tryGrab() does nothing while a grab is held, so the old one must go first.
    if (pointerGrab_.held()) pointerGrab_.release(x11_.connection());
    grabHwnd_ = hwnd;
    grabWindow_ = window;
    grabSince_ = clock_();
    whileRefused_ = nullptr;
    tryGrab();
}

// Call it after grab(), which clears `ask`. The wait counts from grab(), not from here: with
// grab() at 1000 and `ms` 300, a refused try at 1299 goes on waiting and one at 1300 asks,
// possibly within this very call.
void PointerWatch::whileRefused(std::uint32_t ms, std::function<void()> ask) {
    refusedMs_ = ms;
    whileRefused_ = std::move(ask);
    tryGrab();
}

void PointerWatch::tryGrab() {
    if (!grabHwnd_ || pointerGrab_.held() || !grabWindow_) return;
    if (pointerGrab_.take(x11_.connection(), grabWindow_)) whileRefused_ = nullptr;
    if (whileRefused_ && clock_() - grabSince_ >= refusedMs_) {
        // Moved out before the call, so that `ask` may itself call ungrab() or whileRefused()
        // without destroying the function that is running.
        auto ask = std::move(whileRefused_);
        whileRefused_ = nullptr;
        ask();
    }
}

void PointerWatch::ungrab() {
    if (pointerGrab_.held()) {
        pointerGrab_.release(x11_.connection());
        x11_.flush();
    }
    grabHwnd_ = nullptr;
    grabWindow_ = 0;
    whileRefused_ = nullptr;
}

}  // namespace plat::qt
