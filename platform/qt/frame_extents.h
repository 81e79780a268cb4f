// The frame the window manager draws around a decorated window, from
// _NET_FRAME_EXTENTS: asked for ahead of time with _NET_REQUEST_FRAME_EXTENTS
// on a window that is never shown, and corrected from our first framed
// window. Without a window manager a framed window has no frame.
#pragma once

#include <xcb/xcb.h>

#include "core/geometry.h"
#include "qt/x11.h"

namespace plat::qt {

class FrameExtentsCache {
public:
    explicit FrameExtentsCache(X11& x11) : x11_(x11) {}

    // The frame of a decorated window under the window manager whose check
    // window is `wm` (zero for none: no frame).
    FrameExtents decorated(xcb_window_t wm);
    // Reads the frame the window manager `wm` gave `window` (one of ours,
    // decorated and managed). True when that changed what decorated() says.
    bool learnFrom(xcb_window_t window, xcb_window_t wm);

private:
    FrameExtents probe();
    static bool fromProperty(const std::vector<std::uint32_t>& values, FrameExtents& out);

    X11& x11_;
    xcb_window_t wm_ = 0;
    bool known_ = false;
    FrameExtents extents_;
};

}  // namespace plat::qt
