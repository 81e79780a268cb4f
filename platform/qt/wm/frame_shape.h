// Our window's new bounding shape carried into the manager's frame at
// once, where the frame follows its client's shape. A manager that frames
// a shaped window shapes its frame to the window's shape (and its own
// title bar) when it hears of a change; twm does not hear of it while its
// own menu is open (a press on the desktop), and its frame paints nothing
// where our window left it: a wink drawn then showed the closed eye over
// the eyeball that had been there.
#pragma once

#include <xcb/xcb.h>

#include "qt/xcb/x11.h"

namespace plat::qt {

// Within our window's area, the bounding shape of the manager's frame
// around `window` becomes the window's own; the frame's other parts stay.
// Nothing for a window without a frame or a frame that is not shaped.
void followShapeInFrame(X11& x11, xcb_window_t window);

}  // namespace plat::qt
