/*
 * Writes both window types as one list in a single property change, the preferred one first.
 */
#include "qt/wm/window_types.h"

namespace plat::qt {

void announceWindowTypes(X11& x11, xcb_window_t window, bool dialogFirst) {
    xcb_atom_t normal = x11.atom("_NET_WM_WINDOW_TYPE_NORMAL"), dialog = x11.atom("_NET_WM_WINDOW_TYPE_DIALOG");
    xcb_atom_t types[] = {dialogFirst ? dialog : normal, dialogFirst ? normal : dialog};
    // Replace mode drops whatever list the property held, Qt's included.
    xcb_change_property(x11.connection(), XCB_PROP_MODE_REPLACE, window, x11.atom("_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 2, types);
}

}  // namespace plat::qt
