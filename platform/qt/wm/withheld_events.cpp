#include "qt/wm/withheld_events.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <utility>

namespace plat::qt {

WithheldEvents::WithheldEvents(X11& x11, std::function<HWND(xcb_window_t)> windowOf)
    : windowOf_(std::move(windowOf)) {
    // The window manager's protocols (close, ping, focus, sync), and what Qt
    // takes part in of its own: embedding, drag and drop, the selections
    // that announce a settings or tray manager, and a pager's requests.
    for (const char* name : {"WM_PROTOCOLS", "_XEMBED", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                             "XdndDrop", "XdndFinished", "MANAGER", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE",
                             "WM_CHANGE_STATE"})
        used_.push_back(x11.atom(name));
    qGuiApp->installNativeEventFilter(this);
}

WithheldEvents::~WithheldEvents() {
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool WithheldEvents::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    auto* ev = static_cast<const xcb_generic_event_t*>(message);
    switch (ev->response_type & 0x7f) {
        case XCB_FOCUS_OUT:
            return QApplication::activePopupWidget() &&
                   windowOf_(reinterpret_cast<const xcb_focus_out_event_t*>(ev)->event);
        case XCB_CLIENT_MESSAGE: {
            xcb_atom_t type = reinterpret_cast<const xcb_client_message_event_t*>(ev)->type;
            return std::find(used_.begin(), used_.end(), type) == used_.end();
        }
        default:
            return false;
    }
}

}  // namespace plat::qt
