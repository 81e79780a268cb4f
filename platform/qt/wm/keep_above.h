// Keeps a topmost window above the other programs' windows where nothing
// else does: with no window manager, or under one that drops the "above"
// state (fvwm's default configuration) or keeps it and stacks the window
// as any other (fluxbox). Such a window raises itself (a request that the
// manager carries out, where there is one) when another program's ordinary
// window comes to cover it (VisibilityNotify). Menus (override-redirect
// windows) may cover it, and nothing is raised while `mayRaise` says no (a
// menu or dialog box of ours is up).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <functional>
#include <set>

#include "qt/xcb/x11.h"

namespace plat::qt {

class KeepAbove : public QAbstractNativeEventFilter {
public:
    KeepAbove(X11& x11, std::function<bool()> mayRaise);
    ~KeepAbove() override;
    KeepAbove(const KeepAbove&) = delete;
    KeepAbove& operator=(const KeepAbove&) = delete;

    // Whether `window` (one of ours, created) must stay above the others.
    void set(xcb_window_t window, bool topmost);
    void forget(xcb_window_t window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // Raises `window` if another program's window covers it, and looks
    // again a moment later, `tries` times in all, while that raise holds not.
    void raiseIfCovered(xcb_window_t window, int tries);
    // Whether an override-redirect window is a manager's frame: a child of
    // it has WM_STATE.
    bool holdsClient(xcb_window_t window);
    // Whether an ordinary window of the root's children above `top` overlaps it.
    bool coveredByAnother(xcb_window_t top);

    X11& x11_;
    std::function<bool()> mayRaise_;
    std::set<xcb_window_t> topmost_;
    std::set<xcb_window_t> watched_;
    QObject timerContext_;  // the looks again end with this
};

}  // namespace plat::qt
