/*
 * Finds out whether a compositing manager is running by asking who owns a selection named after
 * our screen's number. The constructor gets the selection's atom and looks for a translucent
 * visual once; refresh() repeats only the ownership question.
 */
#include "qt/compositor_watch.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace plat::qt {

namespace {
int screenIndex(const X11& x11) {
    int i = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x11.connection())); it.rem; xcb_screen_next(&it), ++i)
        if (it.data->root == x11.root()) return i;
    return 0;
}

bool hasTranslucentVisual(const xcb_screen_t* screen) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 32) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return true;
    }
    return false;
}
}  // namespace

CompositorWatch::CompositorWatch(X11& x11) : x11_(x11) {
    // The second screen gives _NET_WM_CM_S1.
    std::string name = "_NET_WM_CM_S" + std::to_string(screenIndex(x11));
    selection_ = x11_.atom(name.c_str());
    translucentVisual_ = hasTranslucentVisual(x11_.screen());
    refresh();
}

void CompositorWatch::refresh() {
    xcb_connection_t* c = x11_.connection();
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr), &std::free);
    // A failed request yields a null reply and counts as no compositor.
    present_ = r && r->owner != XCB_WINDOW_NONE;
}

}  // namespace plat::qt
