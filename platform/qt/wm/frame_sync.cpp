/*
 * Reads the window's protocol list and, if the sync request is in it, writes the list back without
 * that entry and deletes the counter; otherwise it changes nothing, so a second call does no harm.
 */
#include "qt/wm/frame_sync.h"

#include <algorithm>
#include <cstdint>

namespace plat::qt {

void withdrawFrameSync(X11& x11, xcb_window_t window) {
    xcb_atom_t protocols = x11.atom("WM_PROTOCOLS");
    auto offered = x11.property32(window, protocols, XCB_ATOM_ATOM);
    auto sync = std::find(offered.begin(), offered.end(), x11.atom("_NET_WM_SYNC_REQUEST"));
    if (sync == offered.end()) return;
    offered.erase(sync);
    xcb_change_property(x11.connection(), XCB_PROP_MODE_REPLACE, window, protocols, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(offered.size()), offered.data());
    xcb_delete_property(x11.connection(), window, x11.atom("_NET_WM_SYNC_REQUEST_COUNTER"));
}

}  // namespace plat::qt
