/*
 * Packs a drag's start point, direction and button into one request to the window manager and
 * sends it off.
 */
#include "qt/wm/manager_move.h"

#include <cstdint>

namespace plat::qt {

void askToMove(X11& x11, xcb_window_t window, Point start) {
    constexpr std::uint32_t kMove = 8;         // _NET_WM_MOVERESIZE_MOVE
    constexpr std::uint32_t kLeftButton = 1;
    constexpr std::uint32_t kFromProgram = 1;  // a normal program asks
    x11.askManager(window, "_NET_WM_MOVERESIZE",
                   {static_cast<std::uint32_t>(start.x), static_cast<std::uint32_t>(start.y), kMove, kLeftButton,
                    kFromProgram});
    // The request could otherwise wait in xcb's output buffer.
    x11.flush();
}

}  // namespace plat::qt
