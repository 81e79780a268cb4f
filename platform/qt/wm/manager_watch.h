// What the window manager does to our windows that Qt keeps to itself:
// taking a window into its frame (ReparentNotify) and changing its
// WM_STATE or _NET_FRAME_EXTENTS. Each is passed on as "look at this
// window again", so that a map sequence waiting for the manager goes on
// at once instead of at its deadline, and a state the manager gives
// (an iconify told in WM_STATE alone) is seen.
#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <functional>

#include "qt/xcb/x11.h"

namespace plat::qt {

class ManagerWatch : public QAbstractNativeEventFilter {
public:
    // `changed` is called with the X window concerned (possibly not ours).
    ManagerWatch(X11& x11, std::function<void(xcb_window_t)> changed);
    ~ManagerWatch() override;
    ManagerWatch(const ManagerWatch&) = delete;
    ManagerWatch& operator=(const ManagerWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void(xcb_window_t)> changed_;
    xcb_atom_t wmState_;
    xcb_atom_t frameExtents_;
};

}  // namespace plat::qt
