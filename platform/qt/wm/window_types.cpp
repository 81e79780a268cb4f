/*
 * Replaces the window's whole type list with two atoms, the preferred one first; the request is
 * queued, not flushed here.
 */
#include "qt/wm/window_types.h"

namespace plat::qt {

void announceWindowTypes(X11& x11, xcb_window_t window) {
    xcb_atom_t types[] = {x11.atom("_NET_WM_WINDOW_TYPE_NORMAL"), x11.atom("_NET_WM_WINDOW_TYPE_DIALOG")};
    xcb_change_property(x11.connection(), XCB_PROP_MODE_REPLACE, window, x11.atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 2, types);
}

}  // namespace plat::qt
