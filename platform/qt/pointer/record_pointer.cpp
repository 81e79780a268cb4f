#include "qt/pointer/record_pointer.h"

#include <QSocketNotifier>

#include <xcb/record.h>
#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "qt/xcb/extra_connection.h"
#include "qt/xcb/raw_pointer_events.h"
#include "qt/xcb/reply.h"
#include "qt/xcb/server_clock.h"
#include "qt/xcb/sync_alarm.h"

namespace plat::qt {

namespace {
constexpr std::size_t kEventSize = 32;
constexpr std::uint8_t kFromServer = 0;         // recorded category of device events
// While nobody listens the bells, and the clock's ticks while a wait of
// the program's own watches them, are read only every so many reads: they
// have done their work once the server sent them, and a read costs a
// system call. A read before listening again takes them all.
constexpr unsigned kBellReadEvery = 8;

// The server sends what it recorded only when it sends anything to anyone,
// or when a kilobyte of it waits. So that a motion is told at once, a
// connection of its own takes small events that ring a bell for every
// motion and button change: XInput 2 raw events, and the pointer's core
// motions over the root window, which a warp (no raw event) makes too. The
// bells say nothing: the recorded events say where the pointer went. The
// recording connection itself takes no events (some servers come down when
// it does). While nobody listens (the pointer keeps moving) the core
// motions are not taken: the raw events ring for every motion already, and
// the server need not make a second bell of each; where the server's
// clock paces the frames, no bell rings at all then. Null where the server
// has no XInput 2.
std::unique_ptr<ExtraConnection> connectBell() {
    std::unique_ptr<ExtraConnection> bell = ExtraConnection::open();
    if (!bell || !xinput2Version(bell->connection(), 2)) return nullptr;
    xcb_connection_t* c = bell->connection();
    xcb_generic_error_t* error = xcb_request_check(c, selectRawPointerEvents(c, bell->root()));
    std::uint32_t mask = XCB_EVENT_MASK_POINTER_MOTION;
    if (!error)
        error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, bell->root(), XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        return nullptr;
    }
    return bell;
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
        // The buttons from the presses and releases alone: a recorded
        // event's `state` may not know yet of a press just before it.
        std::uint16_t buttons = state.buttons;
        if (type == XCB_BUTTON_PRESS) buttons |= maskOfButton(e.detail);
        if (type == XCB_BUTTON_RELEASE) buttons &= static_cast<std::uint16_t>(~maskOfButton(e.detail));
        if (type != XCB_MOTION_NOTIFY) changes.push_back({e.detail, type == XCB_BUTTON_PRESS, p, e.time});
        changed = changed || p != state.position || buttons != state.buttons || type != XCB_MOTION_NOTIFY;
        state.position = p;
        state.buttons = buttons;
    }
    return changed;
}

std::vector<ButtonChange> changesAfter(const std::vector<ButtonChange>& changes, std::uint32_t after) {
    auto first = std::find_if(changes.begin(), changes.end(), [after](const ButtonChange& c) {
        return c.press && !notLater(c.time, after);
    });
    return {first, changes.end()};
}

std::unique_ptr<RecordPointer> RecordPointer::start(xcb_connection_t* control, const PointerState& start) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(control, &xcb_record_id);
    if (!ext || !ext->present) return nullptr;
    XcbReply<xcb_record_query_version_reply_t> version(
        xcb_record_query_version_reply(control, xcb_record_query_version(control, 1, 13), nullptr));
    if (!version) return nullptr;

    std::unique_ptr<ExtraConnection> bell = connectBell();
    if (!bell) return nullptr;
    std::unique_ptr<ExtraConnection> data = ExtraConnection::open();
    const xcb_query_extension_reply_t* dataExt =
        data ? xcb_get_extension_data(data->connection(), &xcb_record_id) : nullptr;
    if (!dataExt || !dataExt->present) return nullptr;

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
        return nullptr;
    }
    // Enabling answers with a stream of replies on the data connection,
    // which takes no other request from then on: its socket is read
    // directly (RecordStream), the bell's too, which only takes events.
    xcb_record_enable_context(data->connection(), context);
    xcb_flush(data->connection());
    return std::unique_ptr<RecordPointer>(new RecordPointer(control, std::move(data), std::move(bell), context, start));
}

RecordPointer::RecordPointer(xcb_connection_t* control, std::unique_ptr<ExtraConnection> data,
                             std::unique_ptr<ExtraConnection> bell, std::uint32_t context, const PointerState& start)
    : control_(control),
      data_(std::move(data)),
      bell_(std::move(bell)),
      context_(context),
      stream_(xcb_get_file_descriptor(data_->connection())),
      serverTime_(serverTimeCounter(bell_->connection())),
      state_(start) {
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(data_->connection()), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read(); });
    bellNotifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(bell_->connection()), QSocketNotifier::Read);
    QObject::connect(bellNotifier_.get(), &QSocketNotifier::activated, bellNotifier_.get(), [this] {
        // Not listening, the bell is the clock's tick: read() takes it with the data.
        if (listening_) read();
        else rang_ = true;
    });
}

RecordPointer::~RecordPointer() {
    notifier_.reset();
    bellNotifier_.reset();
    bell_.reset();
    xcb_record_disable_context(control_, context_);
    xcb_record_free_context(control_, context_);
    xcb_flush(control_);
    data_.reset();
}

void RecordPointer::read() {
    if (broken_) return;
    // The bells are dropped; the recorded blocks say where the pointer went.
    bool bellsOk = true;
    if (listening_ || (alarm_ && !ticksOwned_) || ++readsSinceBell_ >= kBellReadEvery) bellsOk = dropBells();
    bool recording = stream_.read() != RecordStream::Status::Ended;
    recording = stream_.takeReplies([&](std::uint8_t category, const std::uint8_t* data, std::size_t length) {
        if (category == kFromServer && applyDeviceEvents(data, length, state_, changes_)) news_ = true;
    }) && recording;
    if (!recording || !bellsOk) {
        // The server is gone or ended the recording: a closed socket would
        // wake the loop for ever.
        broken_ = true;
        notifier_->setEnabled(false);
        bellNotifier_->setEnabled(false);
    }
}

std::vector<ButtonChange> RecordPointer::takeNews() {
    news_ = false;
    std::vector<ButtonChange> out;
    out.swap(changes_);
    return out;
}

bool RecordPointer::dropBells() {
    readsSinceBell_ = 0;
    return dropWaiting(xcb_get_file_descriptor(bell_->connection()), bellScratch_);
}

void RecordPointer::listen(bool on) {
    if (on && !listening_ && !broken_) dropBells();  // or they would wake the loop at once
    if (on != listening_ && !broken_) {
        // The core motions over the root ring only while listening (see
        // connectBell). A question whose answer the bells drop makes the
        // server send what it recorded meanwhile (a warp has no raw event).
        std::uint32_t mask = on ? XCB_EVENT_MASK_POINTER_MOTION : 0;
        xcb_change_window_attributes(bell_->connection(), bell_->root(), XCB_CW_EVENT_MASK, &mask);
        if (serverTime_) selectRawPointerEvents(bell_->connection(), bell_->root(), on, false);
        if (on) xcb_get_input_focus_unchecked(bell_->connection());
        flushBell();
    }
    listening_ = on;
    rang_ = false;
    if (broken_) return;
    if (notifier_->isEnabled() != on) notifier_->setEnabled(on);
    updateBellNotifier();
}

void RecordPointer::ownTicks(bool own) {
    if (own == ticksOwned_) return;
    ticksOwned_ = own;
    if (!own && alarm_ && !broken_) dropBells();  // a closed connection shows in Qt's loop
    if (!broken_) updateBellNotifier();
}

void RecordPointer::updateBellNotifier() {
    // The clock's ticks come on the bell's connection.
    const bool bell = listening_ || (alarm_.has_value() && !ticksOwned_);
    if (bellNotifier_->isEnabled() != bell) bellNotifier_->setEnabled(bell);
}

void RecordPointer::tick(bool on, std::uint32_t ms) {
    if (broken_ || !serverTime_ || (on == alarm_.has_value() && (!on || ms == tickMs_))) return;
    if (alarm_) {
        stopTicking(bell_->connection(), *alarm_);
        alarm_.reset();
    }
    if (on) {
        alarm_ = startTicking(bell_->connection(), *serverTime_, ms);
        tickMs_ = ms;
    }
    flushBell();
    rang_ = false;
    updateBellNotifier();
}

int RecordPointer::tickDescriptor() const {
    return alarm_ && !listening_ && !broken_ ? xcb_get_file_descriptor(bell_->connection()) : -1;
}

void RecordPointer::flushBell() {
    xcb_connection_t* c = bell_->connection();
    xcb_flush(c);
    // A flush that has to wait reads what came meanwhile; nobody takes it from the library.
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c)) std::free(e);
}

}  // namespace plat::qt
