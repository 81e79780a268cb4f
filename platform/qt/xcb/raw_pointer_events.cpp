#include "qt/xcb/raw_pointer_events.h"

#include <xcb/xinput.h>

#include "qt/xcb/reply.h"

namespace plat::qt {

std::optional<XInputVersion> xinput2Version(xcb_connection_t* c, std::uint16_t wantMinor) {
    const xcb_query_extension_reply_t* xinput = xcb_get_extension_data(c, &xcb_input_id);
    if (!xinput || !xinput->present) return std::nullopt;
    static const char kGeneric[] = "Generic Event Extension";
    // The protocol wants the length without the terminating null: 23 bytes here.
    XcbReply<xcb_query_extension_reply_t> generic(
        xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kGeneric - 1, kGeneric), nullptr));
    if (!generic || !generic->present) return std::nullopt;
    XcbReply<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, wantMinor), nullptr));
    if (!version || version->major_version < 2) return std::nullopt;
    return XInputVersion{version->major_version, version->minor_version};
}

xcb_void_cookie_t selectRawPointerEvents(xcb_connection_t* c, xcb_window_t root, bool on, bool checked) {
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask;
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    mask.bits = on ? XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                         XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE
                   : 0u;
    return checked ? xcb_input_xi_select_events_checked(c, root, 1, &mask.head)
                   : xcb_input_xi_select_events(c, root, 1, &mask.head);
}

}  // namespace plat::qt
