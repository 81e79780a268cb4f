/*
 * Reads the monotonic clock and sends one XInput 2 selection request, whose outcome the caller
 * must collect through the returned cookie.
 */
#include "qt/qt_helpers.h"

#include <xcb/xinput.h>

#include <chrono>

namespace plat::qt {

std::uint64_t steadyNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

xcb_void_cookie_t selectRawPointerEvents(xcb_connection_t* c, xcb_window_t root) {
    // The request reads the mask words straight after the header, so `bits` must follow `head`;
    // mask_len counts that one 32-bit word.
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask;
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    return xcb_input_xi_select_events_checked(c, root, 1, &mask.head);
}

}  // namespace plat::qt
