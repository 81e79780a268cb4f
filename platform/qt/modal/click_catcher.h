// Under XWayland a popup menu's pointer grab holds only while the pointer
// is over an X window: a click on a Wayland window or on the bare desktop
// goes to the compositor, the menu stays open and takes the next press.
// While it lives, a ClickCatcher covers the whole screen with a window of
// ours that shows nothing (32-bit, every pixel transparent) and is mapped
// below the menu, so that every click outside the menu lands on an X
// window and the toolkit's grab closes the menu as on X11. Only on a
// Wayland session, and only where the screen has a 32-bit visual.
#pragma once

#include <xcb/xcb.h>

#include "qt/xcb/x11.h"

namespace plat::qt {

class ClickCatcher {
public:
    // Maps the catcher when `wanted`; otherwise does nothing.
    ClickCatcher(X11& x11, bool wanted);
    ~ClickCatcher();
    ClickCatcher(const ClickCatcher&) = delete;
    ClickCatcher& operator=(const ClickCatcher&) = delete;

private:
    X11& x11_;
    xcb_window_t window_ = 0;
    xcb_colormap_t colormap_ = 0;
};

}  // namespace plat::qt
