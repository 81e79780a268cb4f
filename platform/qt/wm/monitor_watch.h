// The monitors of the X11 desktop as Qt sees them (one QScreen per RandR
// output), and a call when they change: a monitor plugged in or unplugged,
// moved, resized or made the primary one.
#pragma once

#include <QObject>

#include <functional>
#include <vector>

#include "backend/backend.h"
#include "qt/xcb/x11.h"

class QScreen;

namespace plat::qt {

class MonitorWatch {
public:
    // `changed` runs on Qt's event loop after each change Qt reports.
    MonitorWatch(X11& x11, std::function<void()> changed);
    MonitorWatch(const MonitorWatch&) = delete;
    MonitorWatch& operator=(const MonitorWatch&) = delete;

    // The monitors in device pixels, with their work areas. A monitor's work
    // area is the part of it within the window manager's _NET_WORKAREA
    // (the monitor itself when that leaves nothing of it). With several
    // monitors Qt's own available geometry is the whole monitor, panels
    // included, so it is not used. Without any screen from Qt: one monitor
    // that shows the whole root window.
    std::vector<Monitor> monitors();

    // The window manager's work area of the current desktop, within the
    // root window (the whole root window without one).
    Rect netWorkArea();

private:
    void follow(QScreen* screen);

    X11& x11_;
    std::function<void()> changed_;
    QObject context_;  // the signal connections live as long as this
};

}  // namespace plat::qt
