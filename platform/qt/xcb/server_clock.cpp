#include "qt/xcb/server_clock.h"

#include <cstdlib>
#include <utility>

#include "qt/xcb/reply.h"

namespace plat::qt {

std::unique_ptr<ServerClock> ServerClock::open() {
    std::unique_ptr<ExtraConnection> extra = ExtraConnection::open();
    if (!extra) return nullptr;
    xcb_connection_t* c = extra->connection();
    const char name[] = "_RAVIREDA_CLOCK";
    XcbReply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
    if (!atom) return nullptr;
    xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};  // override-redirect, event mask
    xcb_create_window(c, 0, window, extra->root(), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_flush(c);
    return std::unique_ptr<ServerClock>(new ServerClock(std::move(extra), window, atom->atom));
}

ServerClock::~ServerClock() { xcb_destroy_window(c_->connection(), window_); }

std::optional<std::uint32_t> ServerClock::now() {
    xcb_connection_t* c = c_->connection();
    xcb_change_property(c, XCB_PROP_MODE_APPEND, window_, property_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c);
    // Only this window's events come on this connection.
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        bool answer = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        std::uint32_t time = answer ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
        std::free(e);
        if (answer) return time;
    }
    return std::nullopt;
}

}  // namespace plat::qt
