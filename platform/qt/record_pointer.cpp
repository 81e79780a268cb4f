#include "qt/record_pointer.h"

#include <QSocketNotifier>

#include <xcb/record.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>

namespace plat::qt {

namespace {
struct FreeReply {
    void operator()(void* p) const { std::free(p); }
};

constexpr std::size_t kEventSize = 32;
constexpr std::uint16_t kButtonMasks = 0x1F00;  // buttons 1 to 5
constexpr std::uint8_t kFromServer = 0;         // recorded category of device events

// The server sends what it recorded only when it sends anything to anyone,
// or when a kilobyte of it waits. So that a motion is told at once, small
// events ring a bell for every motion and button change: raw events on the
// recording connection itself, and, for a warp (which makes no raw event),
// the pointer's motions over the root window on a connection of their own
// (some servers come down when the recording connection takes any other
// event). The bells say nothing: the recorded events say where the pointer
// went. False where the server has no XInput 2.
bool selectRawBell(xcb_connection_t* c, xcb_window_t root) {
    static const char kGeneric[] = "Generic Event Extension";
    std::unique_ptr<xcb_query_extension_reply_t, FreeReply> generic(
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kGeneric - 1, kGeneric), nullptr));
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (!generic || !generic->present || !xinput || !xinput->present) return false;
    std::unique_ptr<xcb_input_xi_query_version_reply_t, FreeReply> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
    if (!version || version->major_version < 2) return false;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } bells;
    bells.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    bells.head.mask_len = 1;
    bells.bits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                 XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    xcb_generic_error_t* error = xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &bells.head));
    std::free(error);
    return error == nullptr;
}

xcb_connection_t* connectWarpBell() {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 1; ++i) xcb_screen_next(&it);
    std::uint32_t mask = XCB_EVENT_MASK_POINTER_MOTION;
    xcb_change_window_attributes(c, it.data->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    return c;
}

// Reads and drops every event waiting on `c`.
void drainEvents(xcb_connection_t* c) {
    for (xcb_generic_event_t* e = xcb_poll_for_event(c); e; e = xcb_poll_for_queued_event(c)) std::free(e);
}

xcb_window_t rootOf(xcb_connection_t* c, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 1; ++i) xcb_screen_next(&it);
    return it.data->root;
}

std::uint16_t maskOfButton(std::uint8_t button) {
    return button >= 1 && button <= 5 ? static_cast<std::uint16_t>(0x100u << (button - 1)) : 0;
}
}  // namespace

bool applyDeviceEvents(const std::uint8_t* data, std::size_t length, PointerState& state,
                       std::vector<ButtonChange>& changes) {
    bool changed = false;
    for (std::size_t at = 0; at + kEventSize <= length; at += kEventSize) {
        // Motion and button events share one layout.
        xcb_motion_notify_event_t e;
        std::memcpy(&e, data + at, kEventSize);
        std::uint8_t type = e.response_type & 0x7f;
        if (type != XCB_MOTION_NOTIFY && type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE) continue;
        Point p{e.root_x, e.root_y};
        // `state` holds the buttons as they were just before the event.
        std::uint16_t buttons = e.state & kButtonMasks;
        if (type == XCB_BUTTON_PRESS) buttons |= maskOfButton(e.detail);
        if (type == XCB_BUTTON_RELEASE) buttons &= static_cast<std::uint16_t>(~maskOfButton(e.detail));
        if (type != XCB_MOTION_NOTIFY) changes.push_back({e.detail, type == XCB_BUTTON_PRESS, p});
        changed = changed || p != state.position || buttons != state.buttons || type != XCB_MOTION_NOTIFY;
        state.position = p;
        state.buttons = buttons;
    }
    return changed;
}

std::unique_ptr<RecordPointer> RecordPointer::start(xcb_connection_t* control, const PointerState& start) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(control, &xcb_record_id);
    if (!ext || !ext->present) return nullptr;
    std::unique_ptr<xcb_record_query_version_reply_t, FreeReply> version(
        xcb_record_query_version_reply(control, xcb_record_query_version(control, 1, 13), nullptr));
    if (!version) return nullptr;

    int screen = 0;
    xcb_connection_t* data = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(data)) {
        xcb_disconnect(data);
        return nullptr;
    }
    const xcb_query_extension_reply_t* dataExt = xcb_get_extension_data(data, &xcb_record_id);
    if (!dataExt || !dataExt->present) {
        xcb_disconnect(data);
        return nullptr;
    }

    // The pointer's device events (ButtonPress, ButtonRelease, MotionNotify)
    // whoever they go to.
    std::uint32_t context = xcb_generate_id(control);
    xcb_record_range_t range;
    std::memset(&range, 0, sizeof range);
    range.device_events.first = XCB_BUTTON_PRESS;
    range.device_events.last = XCB_MOTION_NOTIFY;
    xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
    if (xcb_generic_error_t* error = xcb_request_check(
            control, xcb_record_create_context_checked(control, context, 0, 1, 1, &clients, &range))) {
        std::free(error);
        xcb_disconnect(data);
        return nullptr;
    }
    if (!selectRawBell(data, rootOf(data, screen))) {
        xcb_disconnect(data);
        return nullptr;
    }
    // Enabling answers with a stream of replies on the data connection,
    // which takes no other request from then on.
    xcb_record_enable_context_cookie_t cookie = xcb_record_enable_context(data, context);
    xcb_flush(data);
    return std::unique_ptr<RecordPointer>(
        new RecordPointer(control, data, connectWarpBell(), context, cookie.sequence, start));
}

RecordPointer::RecordPointer(xcb_connection_t* control, xcb_connection_t* data, xcb_connection_t* warpBell,
                             std::uint32_t context, unsigned sequence, const PointerState& start)
    : control_(control), data_(data), warpBell_(warpBell), context_(context), sequence_(sequence), state_(start) {
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(data_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read(); });
    if (warpBell_) {
        warpNotifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(warpBell_), QSocketNotifier::Read);
        QObject::connect(warpNotifier_.get(), &QSocketNotifier::activated, warpNotifier_.get(), [this] { read(); });
    }
}

RecordPointer::~RecordPointer() {
    notifier_.reset();
    warpNotifier_.reset();
    if (warpBell_) xcb_disconnect(warpBell_);
    xcb_record_disable_context(control_, context_);
    xcb_record_free_context(control_, context_);
    xcb_flush(control_);
    xcb_disconnect(data_);
}

void RecordPointer::read() {
    if (broken_) return;
    // The bells first: the first of them reads what waits in the socket,
    // recorded blocks included.
    if (warpBell_) drainEvents(warpBell_);
    drainEvents(data_);
    xcb_generic_error_t* error = nullptr;
    void* reply = nullptr;
    while (xcb_poll_for_reply(data_, sequence_, &reply, &error) && reply) {
        std::unique_ptr<xcb_record_enable_context_reply_t, FreeReply> r(
            static_cast<xcb_record_enable_context_reply_t*>(reply));
        reply = nullptr;
        if (r->category != kFromServer) continue;
        if (applyDeviceEvents(xcb_record_enable_context_data(r.get()),
                              static_cast<std::size_t>(xcb_record_enable_context_data_length(r.get())), state_,
                              changes_))
            news_ = true;
    }
    // Anything that came meanwhile wakes the loop again, if listening.
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(data_)) std::free(e);
    std::free(error);
    if (error || xcb_connection_has_error(data_) || (warpBell_ && xcb_connection_has_error(warpBell_))) {
        // The server is gone or ended the recording: a closed socket would
        // wake the loop for ever.
        broken_ = true;
        notifier_->setEnabled(false);
        if (warpNotifier_) warpNotifier_->setEnabled(false);
    }
}

std::vector<ButtonChange> RecordPointer::takeNews() {
    news_ = false;
    std::vector<ButtonChange> out;
    out.swap(changes_);
    return out;
}

void RecordPointer::listen(bool on) {
    listening_ = on;
    if (broken_) return;
    if (notifier_->isEnabled() != on) notifier_->setEnabled(on);
    if (warpNotifier_ && warpNotifier_->isEnabled() != on) warpNotifier_->setEnabled(on);
}

}  // namespace plat::qt
