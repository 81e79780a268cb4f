// A drag that the window manager carries out (_NET_WM_MOVERESIZE).
#pragma once

#include <xcb/xcb.h>

#include "geometry/geometry.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

// Asks the window manager to move `window` with the pointer, as a
// program's own title bar does, for the left button held since its press
// at `start` (root coordinates). For a drag whose pointer grab another
// client holds: the manager's move needs no grab of ours.
void askToMove(X11& x11, xcb_window_t window, Point start);

}  // namespace plat::qt
