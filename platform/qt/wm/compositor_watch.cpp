/*
 * Tracks whether the screen's compositing manager selection has an owner. The constructor
 * subscribes to owner changes, reads the present owner and then installs the object as a Qt native
 * event filter; after that nativeEventFilter() updates the state and runs the callback when it
 * flips. Without XFixes no filter is installed.
 */
#include "qt/wm/compositor_watch.h"

#include <QGuiApplication>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
// Position of our root among the server's screens, used as the number in the selection's name: the
// second root gives 1, so _NET_WM_CM_S1. A root that is not found counts as 0.
int screenIndex(const X11& x11) {
    int i = 0;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(x11.connection())); it.rem; xcb_screen_next(&it), ++i)
        if (it.data->root == x11.root()) return i;
    return 0;
}
}  // namespace

CompositorWatch::CompositorWatch(X11& x11, std::function<void()> changed) : changed_(std::move(changed)) {
    xcb_connection_t* c = x11.connection();
    std::string name = "_NET_WM_CM_S" + std::to_string(screenIndex(x11));
    selection_ = x11.atom(name.c_str());
    translucentVisual_ = translucentVisualOf(x11.screen()) != 0;

    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (ext && ext->present) {
        auto version = ownReply(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
        // XFixes wants the version negotiated before its other requests, so without an answer
        // xfixesEvent_ stays 0 and nothing is selected.
        if (version) {
            xfixesEvent_ = ext->first_event;
            xcb_xfixes_select_selection_input(c, x11.root(), selection_,
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                                  XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
        }
    }
    // Asked after selecting the events, so that no change falls between.
    auto owner = ownReply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection_), nullptr));
    present_ = owner && owner->owner != XCB_WINDOW_NONE;
    if (xfixesEvent_) qGuiApp->installNativeEventFilter(this);
}

CompositorWatch::~CompositorWatch() {
    if (xfixesEvent_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool CompositorWatch::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before
    // comparing.
    if ((ev->response_type & 0x7f) != xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) return false;
    auto* notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t*>(ev);
    if (notify->selection != selection_) return false;
    // The other two subtypes report that the owner's window or connection has gone, and count as
    // absent whatever the owner field holds.
    bool present = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && notify->owner != XCB_WINDOW_NONE;
    if (present != present_) {
        // Stored before the call, so that present() already gives the new answer inside the
        // callback.
        present_ = present;
        changed_();
    }
    return false;  // Qt may watch selections as well
}

}  // namespace plat::qt
