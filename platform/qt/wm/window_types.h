// The window types a top-level window of ours announces to the window
// manager (_NET_WM_WINDOW_TYPE): normal first, dialog after it. A stacking
// manager takes the first type it knows, so the window is an ordinary one
// there (minimize and maximize buttons, a taskbar entry). The tiling
// managers i3 and bspwm look for the dialog type anywhere in the list and
// float such a window instead of making it a tile: a desk toy floats at its
// own place and size without a rule of the user's.
//
// Other tiling managers read only the first type, or float only a window
// of fixed size. A window that such a manager made a tile (measured: xmonad,
// dwm, spectrwm, herbstluftwm, ratpoison with their default configurations)
// is mapped anew as one that asks to float: dialog first, and a fixed size
// (xmonad floats only that, spectrwm only the dialog; each floats the
// two together).
#pragma once

#include <xcb/xcb.h>

#include "qt/xcb/x11.h"

namespace plat::qt {

// Writes the types on `window`. Qt writes its own list when it makes the
// window and when its flags change, so this comes after those, before the map.
// `dialogFirst`: the window asks to float.
void announceWindowTypes(X11& x11, xcb_window_t window, bool dialogFirst);

}  // namespace plat::qt
