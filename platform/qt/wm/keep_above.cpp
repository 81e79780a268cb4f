#include "qt/wm/keep_above.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
constexpr int kRaiseTries = 5;
constexpr int kRecheckMs = 150;

// Edges that merely touch do not overlap: a right of 100 against a left of 100 gives false.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
}  // namespace

KeepAbove::KeepAbove(X11& x11, std::function<bool()> mayRaise) : x11_(x11), mayRaise_(std::move(mayRaise)) {
    qGuiApp->installNativeEventFilter(this);
}

KeepAbove::~KeepAbove() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void KeepAbove::set(xcb_window_t window, bool topmost) {
    if (!topmost) {
        topmost_.erase(window);
        return;
    }
    topmost_.insert(window);
    // The event stays selected when a window stops being topmost, so it is added once per window
    // and the filter checks `topmost_` itself.
    if (!watched_.insert(window).second) return;
    // Added to the events the toolkit selected.
    xcb_connection_t* c = x11_.connection();
    auto a = ownReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    if (!a) return;
    // The server replaces this client's whole mask, so the events already selected must be sent
    // along or Qt would lose them.
    std::uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
}

// Clearing `watched_` as well lets a later set() on the same id select the event again.
void KeepAbove::forget(xcb_window_t window) {
    topmost_.erase(window);
    watched_.erase(window);
}

bool KeepAbove::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if ((ev->response_type & 0x7f) != XCB_VISIBILITY_NOTIFY) return false;
    auto* v = reinterpret_cast<xcb_visibility_notify_event_t*>(ev);
    if (v->state == XCB_VISIBILITY_UNOBSCURED || !topmost_.count(v->window) || !mayRaise_()) return false;
    raiseIfCovered(v->window, kRaiseTries);
    return false;
}

void KeepAbove::raiseIfCovered(xcb_window_t window, int tries) {
    if (!topmost_.count(window) || !mayRaise_() || !coveredByAnother(x11_.topLevel(window))) return;
    std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(x11_.connection(), window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    x11_.flush();
    // The manager may stack the other window after our raise (evilwm
    // raises a window it maps once it has handled it): still covered, the
    // window tells no new VisibilityNotify, so it looks again a moment later.
    if (tries > 1)
        QTimer::singleShot(kRecheckMs, &timerContext_, [this, window, tries] { raiseIfCovered(window, tries - 1); });
}

bool KeepAbove::holdsClient(xcb_window_t window) {
    xcb_connection_t* c = x11_.connection();
    auto tree = ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return false;
    xcb_window_t* kids = xcb_query_tree_children(tree.get());
    xcb_atom_t wmState = x11_.atom("WM_STATE");
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (!x11_.property32(kids[i], wmState, wmState).empty()) return true;
    return false;
}

bool KeepAbove::coveredByAnother(xcb_window_t top) {
    xcb_connection_t* c = x11_.connection();
    auto mine = x11_.rootGeometry(top);
    auto tree = ownReply(xcb_query_tree_reply(c, xcb_query_tree(c, x11_.root()), nullptr));
    if (!mine || !tree) return false;
    xcb_window_t* kids = xcb_query_tree_children(tree.get());
    int n = xcb_query_tree_children_length(tree.get());
    int i = 0;
    while (i < n && kids[i] != top) ++i;
    for (++i; i < n; ++i) {  // bottom to top: the ones above ours
        auto a = ownReply(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr));
        if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        // Menus are override-redirect, and so are the frames of some
        // managers (evilwm's): those hold a client that the manager took in.
        if (a->override_redirect && !holdsClient(kids[i])) continue;
        auto g = x11_.rootGeometry(kids[i]);
        if (g && overlap(*g, *mine)) return true;
    }
    return false;
}

}  // namespace plat::qt
