#include "qt/wm/manager_move.h"

#include <cstring>

namespace plat::qt {

void askToMove(X11& x11, xcb_window_t window, Point start) {
    constexpr std::uint32_t kMove = 8;         // _NET_WM_MOVERESIZE_MOVE
    constexpr std::uint32_t kLeftButton = 1;
    constexpr std::uint32_t kFromProgram = 1;  // a normal program asks
    xcb_client_message_event_t m;
    std::memset(&m, 0, sizeof m);
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = x11.atom("_NET_WM_MOVERESIZE");
    m.data.data32[0] = static_cast<std::uint32_t>(start.x);
    m.data.data32[1] = static_cast<std::uint32_t>(start.y);
    m.data.data32[2] = kMove;
    m.data.data32[3] = kLeftButton;
    m.data.data32[4] = kFromProgram;
    xcb_send_event(x11.connection(), 0, x11.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&m));
    x11.flush();
}

}  // namespace plat::qt
