// The window manager's frame synchronisation (_NET_WM_SYNC_REQUEST), which
// our windows do not offer. Qt offers it and answers once its own backing
// store has shown a frame, but the program puts its pixels into the X window
// itself, so Qt never answered: kwin then waited a second for the answer
// before it showed a window that was mapped, each time.
#pragma once

#include <xcb/xcb.h>

#include "qt/xcb/x11.h"

namespace plat::qt {

// Takes _NET_WM_SYNC_REQUEST out of the window's WM_PROTOCOLS and its
// counter off it. Qt writes them when it makes the window: call before the map.
void withdrawFrameSync(X11& x11, xcb_window_t window);

}  // namespace plat::qt
