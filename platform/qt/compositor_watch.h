// Whether a compositing manager runs on our screen (mutter, kwin, xfwm4
// with its compositor, picom, xcompmgr...): it owns the selection
// _NET_WM_CM_S<screen>. One can start or stop while we run, so the owner
// is asked again on refresh(), which the backend calls at most once a
// second.
#pragma once

#include <xcb/xcb.h>

#include "qt/x11.h"

namespace plat::qt {

class CompositorWatch {
public:
    explicit CompositorWatch(X11& x11);

    // Asks the server who owns the selection (one round trip).
    void refresh();
    // The answer of the last refresh.
    bool present() const { return present_; }
    // Whether the screen has a 32-bit TrueColor visual, whose alpha a
    // compositing manager honours.
    bool translucentVisual() const { return translucentVisual_; }

private:
    X11& x11_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    bool present_ = false;
    bool translucentVisual_ = false;
};

}  // namespace plat::qt
