/*
 * Collects raw XInput 2 events through a native event filter and reports them in batches. The
 * filter and the warp watch merely note that something happened; deliver() then asks the server
 * once where the pointer is and tells the motion before the button changes. Motions alone wait for
 * the pacer, while a queued button change goes out at the next deliver(). The notes are kept on
 * one thread, so they need no lock.
 */
#include "qt/pointer/raw_event_source.h"

#include <QGuiApplication>

#include <xcb/xinput.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "qt/xcb/raw_pointer_events.h"

namespace plat::qt {

namespace {
constexpr int kWarpPollMs = 100;  // with raw events only warps need a poll
}  // namespace

std::unique_ptr<RawEventSource> RawEventSource::start(X11& x11, QueriedPointer& query) {
    xcb_connection_t* c = x11.connection();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present) return nullptr;
    // Qt has announced its XInput version on this connection already;
    // asking for a later one keeps it and tells which it is.
    std::optional<XInputVersion> version = xinput2Version(c, 4);
    if (!version) return nullptr;
    // The checked request waits for the server's verdict, so a refusal shows here and the caller
    // can fall back while `query` is still unmoved.
    xcb_generic_error_t* error = xcb_request_check(c, selectRawPointerEvents(c, x11.root()));
    if (error) {
        std::free(error);
        return nullptr;
    }
    return std::unique_ptr<RawEventSource>(
        new RawEventSource(std::move(query), ext->major_opcode, version->rawDuringGrabs()));
}

RawEventSource::RawEventSource(QueriedPointer query, std::uint8_t xinputOpcode, bool rawDuringGrabs)
    : query_(std::move(query)), xinputOpcode_(xinputOpcode), rawDuringGrabs_(rawDuringGrabs) {
    // The watch calls from its own thread; the queued call through context_ sets the flag on this
    // one.
    warps_ = std::make_unique<WarpWatch>(
        [this] { QMetaObject::invokeMethod(&context_, [this] { motionSeen_ = true; }, Qt::QueuedConnection); },
        kWarpPollMs);
    qGuiApp->installNativeEventFilter(this);
}

RawEventSource::~RawEventSource() {
    // The warp watch goes first, since its callback uses this object and context_.
    warps_.reset();
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void RawEventSource::deliver(PointerNews& news) {
    // Where raw events stop during another program's grab, silence does not prove that the pointer
    // stood still, so the remembered answer is dropped each time.
    if (!rawDuringGrabs_ || motionSeen_ || !transitions_.empty()) query_.forget();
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
    PointerSnapshot s = query_.ask();
    news.movedTo(s);
    std::vector<Transition> transitions;
    // Swapped out so that a change queued while the handlers run cannot upset the loop. A press
    // and a release in one batch both carry the position just asked.
    transitions.swap(transitions_);
    for (const Transition& t : transitions) news.buttonChanged(t.button, t.press, s);
    motionSeen_ = false;
    pacer_.handedOn(now);
}

int RawEventSource::msUntilDue(std::uint32_t) const {
    return motionSeen_ || !transitions_.empty() ? pacer_.msUntilDue(FramePacer::Clock::now()) : -1;
}

void RawEventSource::suspend(bool suspended) {
    suspended_ = suspended;
    if (!suspended) {
        // What happened meanwhile was the menu's or the box's.
        motionSeen_ = false;
        transitions_.clear();
        // With the notes cleared, nothing would make deliver() forget the answer from before the
        // suspension, so a fresh one replaces it.
        query_.ask();
    }
}

bool RawEventSource::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent by a client and is masked off. Extension events share one
    // generic type, so the major opcode tells whose they are.
    if ((ev->response_type & 0x7f) != XCB_GE_GENERIC) return false;
    auto* ge = reinterpret_cast<xcb_ge_generic_event_t*>(ev);
    if (ge->extension != xinputOpcode_) return false;
    switch (ge->event_type) {
        case XCB_INPUT_RAW_MOTION:
            motionSeen_ = true;
            return true;
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE: {
            // Press and release share one layout, so one cast serves both. Returning true keeps
            // the event from Qt, even for a wheel step that queues nothing.
            auto* b = reinterpret_cast<xcb_input_raw_button_press_event_t*>(ev);
            MouseButton button;
            if (buttonOfDetail(b->detail, button))
                transitions_.push_back({button, ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS});
            return true;
        }
        default:
            return false;
    }
}

}  // namespace plat::qt
