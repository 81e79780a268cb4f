#include "qt/wm/frame_extents.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace plat::qt {

bool FrameExtentsCache::fromProperty(const std::vector<std::uint32_t>& v, FrameExtents& out) {
    if (v.size() < 4) return false;
    // The property lists left, right, top, bottom, while FrameExtents takes left, top, right,
    // bottom: 1, 2, 20, 4 becomes {1, 20, 2, 4}.
    out = {static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3])};
    return true;
}

FrameExtents FrameExtentsCache::decorated(xcb_window_t wm) {
    if (!wm) return {};
    // An empty result is cached too, so a manager that does not answer costs the probe's wait once
    // and not at each call.
    if (!known_ || wm != wm_) {
        wm_ = wm;
        extents_ = probe();
        known_ = true;
    }
    return extents_;
}

bool FrameExtentsCache::fromFrameWindow(xcb_window_t window, FrameExtents& out) {
    auto inside = x11_.rootGeometry(window);
    auto frame = x11_.outerGeometry(x11_.topLevel(window));
    if (!inside || !frame) return false;
    // Each side is the gap between the two outlines in root coordinates: a window whose left is
    // 104 in a frame whose left is 100 has a left extent of 4.
    out = {inside->left - frame->left, inside->top - frame->top, frame->right - inside->right,
           frame->bottom - inside->bottom};
    return true;
}

bool FrameExtentsCache::fromPropertyOrFrame(xcb_window_t window, FrameExtents& out) {
    // Extents of nothing around a window in a larger frame window say
    // nothing of that frame (spectrwm draws its border so and tells zero):
    // the frame window tells.
    if (fromProperty(x11_.property32(window, x11_.atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL), out) &&
        !(out == FrameExtents{}))
        return true;
    return fromFrameWindow(window, out);
}

bool FrameExtentsCache::learnFrom(xcb_window_t window, xcb_window_t wm) {
    FrameExtents seen;
    if (!fromPropertyOrFrame(window, seen)) return false;
    if (known_ && seen == extents_) return false;
    known_ = true;
    wm_ = wm;
    extents_ = seen;
    return true;
}

FrameExtents FrameExtentsCache::bare(xcb_window_t wm) { return wm && wm == bareWm_ ? bare_ : FrameExtents{}; }

bool FrameExtentsCache::learnBareFrom(xcb_window_t window, xcb_window_t wm) {
    FrameExtents seen;
    auto top = x11_.topLevelGeometry(window);
    auto own = x11_.rootGeometry(window);
    if (!top || !own) return false;
    // A border of the window's own is shaped away with the rest of what is
    // not painted: only a frame window of the manager's counts, and one of
    // the window's own size only by its X border (spectrwm's; metacity's
    // has none, and leaves the extents of the frame it took away).
    xcb_window_t frame = x11_.topLevel(window);
    if (*top == *own) {
        int b = frame != window ? x11_.borderWidth(frame).value_or(0) : 0;
        seen = {b, b, b, b};
    } else if (!fromPropertyOrFrame(window, seen)) {
        seen = {};
    }
    FrameExtents before = bare(wm);
    bareWm_ = wm;
    bare_ = seen;
    return !(seen == before);
}

FrameExtents FrameExtentsCache::probe() {
    xcb_atom_t requestAtom = x11_.atom("_NET_REQUEST_FRAME_EXTENTS");
    bool supported = false;
    for (std::uint32_t a : x11_.property32(x11_.root(), x11_.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM))
        supported = supported || a == requestAtom;
    if (!supported) return {};

    xcb_connection_t* c = x11_.connection();
    xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, x11_.root(), -200, -200, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t normal = x11_.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, x11_.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1,
                        &normal);

    x11_.askManager(w, "_NET_REQUEST_FRAME_EXTENTS");
    x11_.flush();

    // The answer is a property on the window; a window manager that does
    // not support the request never sets it, and then the first framed
    // window tells (learnFrom).
    FrameExtents found;
    xcb_atom_t property = x11_.atom("_NET_FRAME_EXTENTS");
    for (int i = 0; i < 50; ++i) {
        if (fromProperty(x11_.property32(w, property, XCB_ATOM_CARDINAL), found)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    xcb_destroy_window(c, w);
    x11_.flush();
    return found;
}

}  // namespace plat::qt
