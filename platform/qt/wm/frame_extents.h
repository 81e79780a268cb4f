// The frame the window manager draws around a decorated window, from
// _NET_FRAME_EXTENTS: asked for ahead of time with _NET_REQUEST_FRAME_EXTENTS
// on a window that is never shown, and corrected from our first framed
// window (some managers answer only once a window is mapped; the ones
// that never tell, i3 and twm, are read from the frame window they put
// the window in, its X border included, and bspwm, which draws its frame
// as an X border of the window itself, from that border). A bare
// window has no frame unless the manager frames it all the same (fvwm's
// default configuration ignores the hints): then that frame is learnt from
// it. Without a window manager no window has a frame.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "qt/xcb/x11.h"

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

    // The frame the window manager `wm` puts around a bare window.
    FrameExtents bare(xcb_window_t wm);
    // Reads the frame of `window` (one of ours, bare and managed): a frame
    // counts only where the manager's frame window is larger than it (a
    // manager may leave the extents of a frame it took away). True when
    // that changed what bare() says.
    bool learnBareFrom(xcb_window_t window, xcb_window_t wm);

private:
    FrameExtents probe();
    // The frame around `window` as its top-level window (the manager's
    // frame, or the window itself) shows it, X borders included.
    bool fromFrameWindow(xcb_window_t window, FrameExtents& out);
    // The frame from _NET_FRAME_EXTENTS, or from the frame window where the
    // manager tells none, or zero around a window in a larger frame window.
    bool fromPropertyOrFrame(xcb_window_t window, FrameExtents& out);
    static bool fromProperty(const std::vector<std::uint32_t>& values, FrameExtents& out);

    X11& x11_;
    xcb_window_t wm_ = 0;
    bool known_ = false;
    FrameExtents extents_;
    xcb_window_t bareWm_ = 0;
    FrameExtents bare_;
};

}  // namespace plat::qt
