#include "qt/xcb/pointer_grab.h"

#include <xcb/xinput.h>

#include "qt/xcb/reply.h"

namespace plat::qt {

bool PointerGrab::take(xcb_connection_t* c, xcb_window_t window) {
    if (held()) return true;
    XcbReply<xcb_grab_pointer_reply_t> core(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, window,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    if (core && core->status == XCB_GRAB_STATUS_SUCCESS) {
        kind_ = Kind::Core;
        return true;
    }
    if (!core || core->status != XCB_GRAB_STATUS_ALREADY_GRABBED) return false;

    XcbReply<xcb_input_xi_get_client_pointer_reply_t> pointer(
        xcb_input_xi_get_client_pointer_reply(c, xcb_input_xi_get_client_pointer(c, XCB_NONE), nullptr));
    if (!pointer || !pointer->set) return false;
    const std::uint32_t mask = (1u << XCB_INPUT_BUTTON_PRESS) | (1u << XCB_INPUT_BUTTON_RELEASE) |
                               (1u << XCB_INPUT_MOTION);
    XcbReply<xcb_input_xi_grab_device_reply_t> xi(xcb_input_xi_grab_device_reply(
        c,
        xcb_input_xi_grab_device(c, window, XCB_CURRENT_TIME, XCB_NONE, pointer->deviceid,
                                 XCB_INPUT_GRAB_MODE_22_ASYNC, XCB_INPUT_GRAB_MODE_22_ASYNC,
                                 XCB_INPUT_GRAB_OWNER_NO_OWNER, 1, &mask),
        nullptr));
    if (!xi || xi->status != XCB_GRAB_STATUS_SUCCESS) return false;
    kind_ = Kind::XInput2;
    device_ = pointer->deviceid;
    return true;
}

void PointerGrab::release(xcb_connection_t* c) {
    if (kind_ == Kind::Core) xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    if (kind_ == Kind::XInput2) xcb_input_xi_ungrab_device(c, XCB_CURRENT_TIME, device_);
    kind_ = Kind::None;
}

}  // namespace plat::qt
