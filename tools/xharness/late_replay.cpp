/*
 * Takes synchronous button grabs on a window over a connection of its own and replays each held
 * press after a delay. The constructor starts the thread only once both grabs are granted; from
 * then on that thread alone uses the connection. The destructor stops and joins it before
 * disconnecting.
 */
#include "xharness/late_replay.h"

#include <poll.h>

#include <cstdint>
#include <cstdlib>

namespace xh {

LateReplay::LateReplay(const std::string& display, xcb_window_t window, std::chrono::milliseconds delay)
    : delay_(delay) {
    c_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c_)) {
        error_ = "cannot connect to " + display;
        return;
    }
    // Modifier mask 0 matches presses made with no modifier held, so a press with Shift down is
    // not held back.
    for (std::uint8_t button : {1, 3}) {
        xcb_void_cookie_t grab = xcb_grab_button_checked(
            c_, 0, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE, XCB_GRAB_MODE_SYNC,
            XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button, 0);
        if (xcb_generic_error_t* e = xcb_request_check(c_, grab)) {
            error_ = "the grab of button " + std::to_string(button) + " on the window was refused (error " +
                     std::to_string(e->error_code) + ")";
            std::free(e);
            return;
        }
    }
    thread_ = std::thread([this] { run(); });
}

LateReplay::~LateReplay() {
    stopped_ = true;
    if (thread_.joinable()) thread_.join();
    xcb_disconnect(c_);
}

void LateReplay::run() {
    pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
    while (!stopped_ && !xcb_connection_has_error(c_)) {
        xcb_generic_event_t* e = xcb_poll_for_event(c_);
        if (!e) {
            // The 50 ms limit lets the loop notice stopped_ when no event comes.
            poll(&p, 1, 50);
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS) {
            // The device is frozen meanwhile: the held press, and all that
            // follows it, wait in the server.
            std::this_thread::sleep_for(delay_);
            xcb_allow_events(c_, XCB_ALLOW_REPLAY_POINTER, reinterpret_cast<xcb_button_press_event_t*>(e)->time);
            // Unflushed, the replay could stay in this client's buffer and leave the pointer
            // frozen.
            xcb_flush(c_);
            ++replayed_;
        }
        std::free(e);
    }
}

}  // namespace xh
