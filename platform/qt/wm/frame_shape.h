// Our window's new bounding shape carried into the manager's frame at
// once. A manager that frames a shaped window shapes its frame to the
// window's shape (and its own title bar) when it hears of a change; twm
// does not hear of it while its own menu is open (a press on the desktop),
// and its frame paints nothing where our window left it: a wink drawn then
// showed the closed eye over the eyeball that had been there. A manager
// whose frame never follows its client's shape (spectrwm's frame, of the
// client's size with a border of its own) leaves the frame's stale pixels
// where our window is cut away, a ghost of an older picture: that frame is
// shaped by us, its own border kept.
#pragma once

#include <xcb/xcb.h>

#include "qt/xcb/x11.h"

namespace plat::qt {

// Within our window's area, the bounding shape of the manager's frame
// around `window` becomes the window's own; the frame's other parts stay.
// Nothing for a window without a frame. `ours`: the frame's shape is ours
// (set by an earlier call, for a frame that was not shaped); it is then
// made anew from the frame's whole area, which the manager may have resized.
void followShapeInFrame(X11& x11, xcb_window_t window, bool& ours);

}  // namespace plat::qt
