#include "qt/wm/map_sequence.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "clock/deadline.h"
#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
// How long a manager may take to let go of a withdrawn window, or to frame
// a mapped one, before the window goes on without it. A manager answers in
// milliseconds, but on a loaded machine it may take over a second: a
// window mapped again before the manager let go of it is then released
// by the manager's late answer and stays on the screen without a frame.
constexpr std::uint32_t kManagerAnswerMs = 3000;
// A window the manager iconified is off the screen already, so our unmap
// makes no event and only the synthetic UnmapNotify tells the manager;
// some never answer it (enlightenment keeps the window in its frame, in
// Iconic state). The small eyes do not wait for that longer than this: a
// manager that handles the withdrawal at all has it before the map.
constexpr std::uint32_t kIconifiedAnswerMs = 150;
}  // namespace

void MapSequence::withdrawn(X11& x11, xcb_window_t window, std::uint32_t now) {
    xcb_atom_t wmState = x11.atom("WM_STATE");
    auto state = x11.property32(window, wmState, wmState);
    bool iconified = !state.empty() && state[0] == 3;  // IconicState
    phase_ = Phase::Withdrawing;
    until_ = now + (iconified ? kIconifiedAnswerMs : kManagerAnswerMs);
}

bool MapSequence::withdrawing(X11& x11, xcb_window_t window, std::uint32_t now) {
    if (phase_ != Phase::Withdrawing) return false;
    xcb_atom_t wmState = x11.atom("WM_STATE");
    auto state = x11.property32(window, wmState, wmState);
    bool released = state.empty() || state[0] == 0;  // WithdrawnState
    // fluxbox lets go of an iconified window without a word in WM_STATE:
    // the window leaves the manager's list of clients.
    if (!released) {
        auto clients = x11.property32(x11.root(), x11.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        released = !clients.empty() && std::find(clients.begin(), clients.end(), window) == clients.end();
    }
    if (released || clock::due(now, until_)) {
        phase_ = Phase::Idle;
        return false;
    }
    return true;
}

void MapSequence::mapping(bool awaitFrame, std::uint32_t now) {
    phase_ = awaitFrame ? Phase::Framing : Phase::Idle;
    until_ = now + kManagerAnswerMs;
}

bool MapSequence::framing(X11& x11, xcb_window_t window, std::uint32_t now) {
    if (phase_ != Phase::Framing) return false;
    xcb_connection_t* c = x11.connection();
    XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    // A manager that frames nothing of its own (bspwm draws an X border on
    // the window itself) maps the window where it is: on the screen, the
    // window is taken in, framed or not.
    bool framed = tree && (tree->parent != x11.root() || x11.viewable(window));
    if (framed || clock::due(now, until_)) {
        phase_ = Phase::Idle;
        return false;
    }
    return true;
}

std::optional<std::uint32_t> MapSequence::deadline() const {
    if (phase_ == Phase::Idle) return std::nullopt;
    return until_;
}

void askToActivate(X11& x11, xcb_window_t window) {
    // From a pager: no focus stealing prevention.
    x11.askManager(window, "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME});
}

}  // namespace plat::qt
