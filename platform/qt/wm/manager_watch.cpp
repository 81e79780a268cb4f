/*
 * Listens to Qt's native events from construction to destruction and calls back with the window of
 * a ReparentNotify, or of a PropertyNotify for one of two atoms.
 */
#include "qt/wm/manager_watch.h"

#include <QGuiApplication>

#include <utility>

namespace plat::qt {

ManagerWatch::ManagerWatch(X11& x11, std::function<void(xcb_window_t)> changed)
    : changed_(std::move(changed)), wmState_(x11.atom("WM_STATE")), frameExtents_(x11.atom("_NET_FRAME_EXTENTS")) {
    qGuiApp->installNativeEventFilter(this);
}

ManagerWatch::~ManagerWatch() {
    // qGuiApp is null once the application object is gone.
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool ManagerWatch::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // The top bit marks an event sent with SendEvent; masked off, those match too.
    switch (ev->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY:
            changed_(reinterpret_cast<xcb_reparent_notify_event_t*>(ev)->window);
            break;
        case XCB_PROPERTY_NOTIFY: {
            auto* p = reinterpret_cast<xcb_property_notify_event_t*>(ev);
            if (p->atom == wmState_ || p->atom == frameExtents_) changed_(p->window);
            break;
        }
        default:
            break;
    }
    return false;  // Qt handles them as well
}

}  // namespace plat::qt
