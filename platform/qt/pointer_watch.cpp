#include "qt/pointer_watch.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xinput.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "qt/qt_helpers.h"

namespace plat::qt {

namespace {
constexpr int kWarpPollMs = 100;  // with raw events only warps need a poll
constexpr std::uint32_t kSnapshotLifeMs = 4;

// RAVIREDA_NO_RECORD=1 (anything but empty or 0) takes the raw events or the poll instead.
bool recordRefused() {
    const char* v = std::getenv("RAVIREDA_NO_RECORD");
    return v && *v && std::strcmp(v, "0") != 0;
}

std::uint16_t maskOf(MouseButton b) {
    switch (b) {
        case MouseButton::Left: return XCB_BUTTON_MASK_1;
        case MouseButton::Middle: return XCB_BUTTON_MASK_2;
        case MouseButton::Right: return XCB_BUTTON_MASK_3;
    }
    return 0;
}

bool buttonOf(std::uint32_t detail, MouseButton& b) {
    switch (detail) {
        case 1: b = MouseButton::Left; return true;
        case 2: b = MouseButton::Middle; return true;
        case 3: b = MouseButton::Right; return true;
        default: return false;  // wheel and extra buttons
    }
}
}  // namespace

PointerWatch::PointerWatch(X11& x11, std::function<HWND(xcb_window_t)> windowOf,
                           std::function<void(const Event&)> sink, std::function<std::uint32_t()> clock)
    : x11_(x11), windowOf_(std::move(windowOf)), emit_(std::move(sink)), clock_(std::move(clock)) {
    Snapshot s = query();
    if (!recordRefused()) {
        record_ = RecordPointer::start(x11_.connection(), {s.position, s.buttons});
        if (record_) source_ = Source::Record;
    }
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(pacer_.intervalMs());
    QObject::connect(&frameTimer_, &QTimer::timeout, &context_, [this] { frameDue_ = true; });
    if (!record_ && selectRawEvents()) {
        source_ = Source::RawEvents;
        warps_ = std::make_unique<WarpWatch>(
            [this] { QMetaObject::invokeMethod(&context_, [this] { motionSeen_ = true; }, Qt::QueuedConnection); },
            kWarpPollMs);
    }
    rawDuringGrabs_ = rawDuringGrabs_ && source_ == Source::RawEvents;
    if (source_ == Source::Poll) {
        double hz = qGuiApp->primaryScreen() ? qGuiApp->primaryScreen()->refreshRate() : 60.0;
        if (!(hz >= 1.0)) hz = 60.0;
        pollInterval_ = std::max(1, static_cast<int>(std::lround(1000.0 / hz)));
    }
    lastReported_ = s.position;
    lastButtons_ = s.buttons;
    nextPoll_ = clock_() + static_cast<std::uint32_t>(pollInterval_);
    if (source_ == Source::RawEvents) qGuiApp->installNativeEventFilter(this);
}

PointerWatch::~PointerWatch() {
    warps_.reset();
    record_.reset();
    if (qGuiApp && source_ == Source::RawEvents) qGuiApp->removeNativeEventFilter(this);
}

bool PointerWatch::selectRawEvents() {
    xcb_connection_t* c = x11_.connection();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present) return false;
    xinputOpcode_ = ext->major_opcode;
    // XInput 2 events travel as generic events: no Generic Event Extension, no raw events.
    static const char kGeneric[] = "Generic Event Extension";
    XcbReply<xcb_query_extension_reply_t> generic(xcb_query_extension_reply(
        c, xcb_query_extension(c, sizeof kGeneric - 1, kGeneric), nullptr));
    if (!generic || !generic->present) return false;
    // Qt has announced its XInput version on this connection already;
    // asking for a later one keeps it and tells which it is.
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 4), nullptr));
    if (!version || version->major_version < 2) return false;
    // From 2.1 on raw events come while another program holds a grab too,
    // so the pointer's last answer holds until one comes.
    rawDuringGrabs_ = version->major_version > 2 || version->minor_version >= 1;

    xcb_generic_error_t* error = xcb_request_check(c, selectRawPointerEvents(c, x11_.root()));
    if (error) {
        std::free(error);
        return false;
    }
    return true;
}

PointerWatch::Snapshot PointerWatch::query() {
    xcb_connection_t* c = x11_.connection();
    XcbReply<xcb_query_pointer_reply_t> r(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, x11_.root()), nullptr));
    if (r) {
        cached_.position = {r->root_x, r->root_y};
        cached_.buttons = r->mask;
        cached_.child = r->child;
        cached_.childKnown = true;
    }
    cachedAt_ = clock_();
    cacheValid_ = true;
    return cached_;
}

PointerWatch::Snapshot PointerWatch::snapshot() {
    if (record_) {
        Snapshot s;
        s.position = record_->state().position;
        s.buttons = record_->state().buttons;
        return s;
    }
    if (cacheValid_ && (rawDuringGrabs_ || clock_() - cachedAt_ <= kSnapshotLifeMs)) return cached_;
    return query();
}

bool PointerWatch::buttonDown(MouseButton button) { return (snapshot().buttons & maskOf(button)) != 0; }

HWND PointerWatch::windowUnder(const Snapshot& s) {
    xcb_connection_t* c = x11_.connection();
    xcb_window_t w = s.childKnown ? s.child : query().child;
    // Down through the window manager's frames to the window the pointer is
    // in; the server leaves out the see-through parts of shaped windows.
    for (int depth = 0; w && depth < 8; ++depth) {
        if (HWND h = windowOf_(w)) return h;
        XcbReply<xcb_query_pointer_reply_t> r(
            xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr));
        if (!r) break;
        w = r->child;
    }
    return nullptr;
}

void PointerWatch::emitButton(const Transition& t, const Snapshot& s) {
    Event e;
    e.type = t.press ? Event::Type::ButtonPress : Event::Type::ButtonRelease;
    e.button = t.button;
    e.screen = s.position;
    e.hwnd = grabHwnd_ ? grabHwnd_ : windowUnder(s);
    e.time = clock_();
    emit_(e);
}

void PointerWatch::deliver() {
    tryGrab();
    if (record_) deliverRecorded();
    else deliverRaw();
}

void PointerWatch::setRefreshRate(double hz) {
    pacer_.setRefreshRate(hz);
    if (frameTimer_.interval() != pacer_.intervalMs()) frameTimer_.setInterval(pacer_.intervalMs());
}

void PointerWatch::pace(bool on) {
    frameDue_ = false;
    if (on && !frameTimer_.isActive()) frameTimer_.start();
    if (!on && frameTimer_.isActive()) frameTimer_.stop();
}

void PointerWatch::deliverRecorded() {
    if (!record_->listening()) {
        // Not listening since the last hand-over: nothing is read before
        // the next frame is due, so a stream of motions wakes no one.
        if (!frameDue_) return;
        frameDue_ = false;
        record_->read();
        if (!record_->hasNews()) {
            // The pointer stood still meanwhile: the next motion is told at once.
            pace(false);
            record_->listen(true);
            return;
        }
    }
    if (!record_->hasNews()) return;
    if (suspended_) {
        record_->takeNews();
        pace(false);
        record_->listen(true);
        return;
    }
    // In the order they happened: the pointer to where a button changed,
    // the change, and at last to where the pointer is now.
    std::vector<ButtonChange> changes = record_->takeNews();
    Snapshot s = snapshot();
    for (const ButtonChange& c : changes) {
        MouseButton button;
        if (!buttonOf(c.button, button)) continue;
        Snapshot at = s;
        at.position = c.at;
        reportPosition(at);
        emitButton({button, c.press}, at);
    }
    reportPosition(s);
    lastButtons_ = s.buttons;
    pace(true);
    record_->listen(false);
}

void PointerWatch::deliverRaw() {
    if (!rawDuringGrabs_ || motionSeen_ || !transitions_.empty()) cacheValid_ = false;
    if (suspended_) {
        motionSeen_ = false;
        transitions_.clear();
        return;
    }
    if (!motionSeen_ && transitions_.empty()) return;
    auto now = FramePacer::Clock::now();
    // A button is told at once: the query below says where it happened,
    // which would be wrong by the motions of a frame.
    if (transitions_.empty() && !pacer_.due(now)) return;
    Snapshot s = query();
    reportPosition(s);
    std::vector<Transition> transitions;
    transitions.swap(transitions_);
    for (const Transition& t : transitions) emitButton(t, s);
    lastButtons_ = s.buttons;
    motionSeen_ = false;
    pacer_.handedOn(now);
}

void PointerWatch::reportPosition(const Snapshot& s) {
    if (s.position == lastReported_) return;
    Event e;
    e.type = Event::Type::Motion;
    e.screen = s.position;
    e.hwnd = grabHwnd_;
    e.time = clock_();
    emit_(e);
    lastReported_ = s.position;
}

int PointerWatch::msUntilDue(std::uint32_t now) const {
    switch (source_) {
        case Source::Record:
            return -1;  // the frame timer wakes the loop itself
        case Source::RawEvents:
            return motionSeen_ || !transitions_.empty() ? pacer_.msUntilDue(FramePacer::Clock::now()) : -1;
        case Source::Poll:
            break;
    }
    if (due(now, nextPoll_)) return 0;
    return static_cast<int>(nextPoll_ - now);
}

void PointerWatch::pollIfDue(std::uint32_t now) {
    if (source_ != Source::Poll || !due(now, nextPoll_)) return;
    nextPoll_ = now + static_cast<std::uint32_t>(pollInterval_);
    if (suspended_) return;
    Snapshot s = query();
    reportPosition(s);
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        bool was = (lastButtons_ & maskOf(b)) != 0;
        bool is = (s.buttons & maskOf(b)) != 0;
        if (was != is) emitButton({b, is}, s);
    }
    lastButtons_ = s.buttons;
}

void PointerWatch::grab(HWND hwnd, xcb_window_t window) {
    grabHwnd_ = hwnd;
    grabWindow_ = window;
    grabHeld_ = false;
    tryGrab();
}

void PointerWatch::tryGrab() {
    if (!grabHwnd_ || grabHeld_ || !grabWindow_) return;
    xcb_connection_t* c = x11_.connection();
    XcbReply<xcb_grab_pointer_reply_t> r(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, grabWindow_,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    grabHeld_ = r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void PointerWatch::ungrab() {
    if (grabHeld_) {
        xcb_ungrab_pointer(x11_.connection(), XCB_CURRENT_TIME);
        x11_.flush();
    }
    grabHwnd_ = nullptr;
    grabWindow_ = 0;
    grabHeld_ = false;
}

void PointerWatch::suspend(bool suspended) {
    suspended_ = suspended;
    if (record_) {
        // Read on in the toolkit's own loop; the position and buttons stay known.
        pace(false);
        record_->listen(true);
        if (!suspended) {
            record_->read();
            record_->takeNews();
            lastButtons_ = record_->state().buttons;
        }
        return;
    }
    if (!suspended) {
        // What happened meanwhile was the menu's or the box's.
        motionSeen_ = false;
        transitions_.clear();
        Snapshot s = query();
        lastButtons_ = s.buttons;
    }
}

bool PointerWatch::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(ev);
    if (ge->extension != xinputOpcode_) return false;
    switch (ge->event_type) {
        case XCB_INPUT_RAW_MOTION:
            motionSeen_ = true;
            return true;
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            auto* b = reinterpret_cast<xcb_input_raw_button_press_event_t*>(ev);
            MouseButton button;
            if (buttonOf(b->detail, button))
                transitions_.push_back({button, ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS});
            return true;
        }
        default:
            return false;
    }
}

}  // namespace plat::qt
