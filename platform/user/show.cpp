// Showing, hiding, minimizing, maximizing, restoring and activating.
#include "user/monitors.h"
#include "user/user_state.h"

namespace plat::user {

namespace {
// Rebuilds the three state bits from visible and state, so a visible maximized window ends with
// WS_VISIBLE and WS_MAXIMIZE. It must run after either field changes, because GetWindowLong
// returns style as stored.
void syncStateBits(Window& w) {
    w.style &= ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    if (w.visible) w.style |= WS_VISIBLE;
    if (w.state == ShowState::Minimized) w.style |= WS_MINIMIZE;
    if (w.state == ShowState::Maximized) w.style |= WS_MAXIMIZE;
}

UINT sizeKindOf(ShowState s) {
    switch (s) {
        case ShowState::Minimized: return SIZE_MINIMIZED;
        case ShowState::Maximized: return SIZE_MAXIMIZED;
        case ShowState::Normal: break;
    }
    return SIZE_RESTORED;
}
}  // namespace

HWND activate(HWND hwnd) {
    UserState& c = userState();
    HWND previous = c.active;
    if (hwnd && !c.windows.find(hwnd)) return previous;
    if (previous == hwnd) return previous;
    // The new window is recorded before any message goes out, so a handler that asks for the
    // active window, or activates the same one again, already sees it.
    c.active = hwnd;
    touch();
    if (previous && c.windows.find(previous)) {
        deliver(previous, WM_NCACTIVATE, FALSE, 0);
        deliver(previous, WM_ACTIVATE, 0 /* WA_INACTIVE */, MAKELPARAM(0, 0));
        // Looked up again because the handlers of the two messages may have destroyed the window.
        if (Window* p = c.windows.find(previous)) markDirty(*p);
    }
    if (hwnd) {
        // The previous window's handlers may have destroyed this one too. In that case the raise
        // is skipped and the deliver calls below do nothing.
        if (Window* w = c.windows.find(hwnd)) {
            c.windows.raise(hwnd);
            markDirty(*w);
        }
        deliver(hwnd, WM_NCACTIVATE, TRUE, 0);
        deliver(hwnd, WM_ACTIVATE, 1 /* WA_ACTIVE */, MAKELPARAM(0, 0));
    }
    return previous;
}

void activateNext(HWND leaving) {
    // activate raises the window and so reorders the very list this loop walks; the loop must
    // return right after the call.
    for (HWND h : userState().windows.zOrder()) {
        Window* o = userState().windows.find(h);
        if (h != leaving && o->visible && o->state != ShowState::Minimized) {
            activate(h);
            return;
        }
    }
    // With no other visible, unminimized window left, nothing is active, and the old window still
    // gets its deactivation messages.
    activate(nullptr);
}

void sendFirstSizeMove(HWND hwnd) {
    Window* w = userState().windows.find(hwnd);
    if (!w || w->sizeMoveSent) return;
    // Set before delivering, so a handler that shows the window again does not cause a second pair
    // of messages.
    w->sizeMoveSent = true;
    deliver(hwnd, WM_SIZE, sizeKindOf(w->state), MAKELPARAM(w->client.width(), w->client.height()));
    // The WM_SIZE handler may destroy or move the window, so WM_MOVE reports the position found
    // afterwards.
    w = userState().windows.find(hwnd);
    if (!w) return;
    deliver(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
}

void setVisible(HWND hwnd, bool visible, bool activateIt) {
    Window* w = userState().windows.find(hwnd);
    if (!w) return;
    // A window already in the wanted visibility skips this block but can still be activated below,
    // as when SW_SHOW is used on a visible window.
    if (w->visible != visible) {
        w->visible = visible;
        syncStateBits(*w);
        if (visible) {
            // A window that appears starts see-through and wholly invalid.
            w->surface.clear();
            invalidateAll(*w, true);
        } else {
            // A hidden window drops its pending painting; showing it again invalidates all of it
            // anyway.
            w->update.clear();
            w->erasePending = false;
            exposeBeneath(w->outer, hwnd);
        }
        markDirty(*w);
        deliver(hwnd, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
        // The WM_SHOWWINDOW handler may have destroyed the window, which would leave w dangling.
        w = userState().windows.find(hwnd);
        if (!w) return;
        if (!visible && userState().active == hwnd) activateNext(hwnd);
    }
    if (visible && activateIt) activate(hwnd);
    if (visible) sendFirstSizeMove(hwnd);
}

void setState(HWND hwnd, ShowState state, bool activateIt) {
    Window* w = userState().windows.find(hwnd);
    if (!w) return;
    ShowState was = w->state;
    bool wasVisible = w->visible;
    if (was != state) {
        Rect target;
        if (state == ShowState::Maximized) {
            target = maximizedRect(*w);
            w = userState().windows.find(hwnd);
            if (!w) return;
        } else if (state == ShowState::Minimized) {
            // Read by ShowWindow for SW_RESTORE: maximized, then minimized, then restored gives
            // maximized again. Minimizing from normal resets it to false.
            w->restoreToMaximized = (was == ShowState::Maximized);
            target = iconRect(*w);
        } else {
            target = keepFound(desktopMonitors(), w->normal);
        }
        w->state = state;
        syncStateBits(*w);
        markDirty(*w);
        if (!w->visible) {
            w->visible = true;
            syncStateBits(*w);
            markDirty(*w);
        }
        if (!wasVisible) {
            w->surface.clear();
            invalidateAll(*w, true);
        }
        // Until the first WM_SIZE and WM_MOVE have gone out, WM_SIZE is not forced here, since
        // sendFirstSizeMove sends it at the end.
        if (!setOuter(hwnd, target, sizeKindOf(state), w->sizeMoveSent)) return;
        w = userState().windows.find(hwnd);
        if (!w) return;
        // Every change of state repaints the whole window.
        w->surface.clear();
        invalidateAll(*w, true);
    }
    if (state == ShowState::Minimized) {
        if (!wasVisible) setVisible(hwnd, true, false);
        // A window minimized without activation gives up being active. Its state is already
        // Minimized at this point, and activateNext skips it as the one leaving.
        if (userState().active == hwnd && !activateIt) activateNext(hwnd);
        else if (activateIt) activate(hwnd);
        sendFirstSizeMove(hwnd);
    } else {
        // Reached even when the state did not change, so SW_SHOWNORMAL also shows and activates a
        // hidden window that is already normal.
        setVisible(hwnd, true, activateIt);
    }
}

}  // namespace plat::user
