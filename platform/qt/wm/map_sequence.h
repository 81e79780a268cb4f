// How one window of ours goes onto the screen under a window manager, so
// that every manager frames it, unframes it and brings it back the same way:
// - A shown window whose frame changes, or that the manager iconified
//   while the program shows it, is withdrawn (unmapped, the manager told)
//   and mapped again once the manager has let go of it. A manager decides a
//   window's frame when it takes the window in, and one that keeps an
//   iconified window mapped (mutter) ignores a second map; re-framing a
//   mapped window in place leaves mutter showing a stale picture.
// - A framed window is mapped without a bounding shape, and its shape and
//   pixels are given only once the manager has framed it (reparented it),
//   or mapped it unframed (bspwm): some managers leave a window that is
//   already shaped when they take it in undecorated (icewm, xfwm4).
// Each wait has a deadline, for a manager that never answers.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

#include "qt/xcb/x11.h"

namespace plat::qt {

class MapSequence {
public:
    // The window was shown under a manager and has just been withdrawn
    // (its WM_STATE asked of the server: whether the manager had iconified it).
    void withdrawn(X11& x11, xcb_window_t window, std::uint32_t now);
    // Whether the window still waits for the manager to let go of it
    // (WM_STATE neither gone nor Withdrawn, and the window still in the
    // manager's _NET_CLIENT_LIST, asked of the server).
    bool withdrawing(X11& x11, xcb_window_t window, std::uint32_t now);
    // The window is mapped now; `awaitFrame` when a manager is to frame it.
    void mapping(bool awaitFrame, std::uint32_t now);
    // Whether the window still waits for its frame (its parent and map
    // state asked of the server); false once framed or on the screen, or
    // when it waits for nothing.
    bool framing(X11& x11, xcb_window_t window, std::uint32_t now);
    // The window is off the screen: nothing to wait for.
    void hidden() { phase_ = Phase::Idle; }

    // When the current wait gives up, if the window waits.
    std::optional<std::uint32_t> deadline() const;

private:
    enum class Phase { Idle, Withdrawing, Framing };
    Phase phase_ = Phase::Idle;
    std::uint32_t until_ = 0;
};

// Asks the window manager to activate (raise and focus) `window` as a pager
// would (_NET_ACTIVE_WINDOW, source 2). A window mapped anew is otherwise
// kept below the active one by managers that prevent focus stealing
// (icewm), although the user's own double-click had it mapped.
void askToActivate(X11& x11, xcb_window_t window);

}  // namespace plat::qt
