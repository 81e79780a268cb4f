/*
 * Filters native X events before Qt handles them, swallowing button events whose window windowOf_
 * recognises. The constructor looks up the XInput opcode before installing the filter, and
 * buttonEventWindow() uses it to tell XInput events from those of other extensions.
 */
#include "qt/pointer/toolkit_buttons.h"

#include <QGuiApplication>

#include <xcb/xinput.h>

#include <utility>

namespace plat::qt {

ToolkitButtons::ToolkitButtons(X11& x11, std::function<HWND(xcb_window_t)> windowOf)
    : windowOf_(std::move(windowOf)) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x11.connection(), &xcb_input_id);
    if (ext && ext->present) xinputOpcode_ = ext->major_opcode;
    qGuiApp->installNativeEventFilter(this);
}

ToolkitButtons::~ToolkitButtons() {
    // qGuiApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

xcb_window_t buttonEventWindow(const xcb_generic_event_t* event, std::uint8_t xinputOpcode) {
    // The top bit only marks an event sent by another client, so it is masked off before
    // comparing.
    switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            return reinterpret_cast<const xcb_button_press_event_t*>(event)->event;
        case XCB_GE_GENERIC: {
            auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // Event type numbers have meaning only within their extension, so the opcode is
            // checked first.
            if (!xinputOpcode || ge->extension != xinputOpcode) return 0;
            if (ge->event_type != XCB_INPUT_BUTTON_PRESS && ge->event_type != XCB_INPUT_BUTTON_RELEASE) return 0;
            return reinterpret_cast<const xcb_input_button_press_event_t*>(event)->event;
        }
        default:
            return 0;
    }
}

bool ToolkitButtons::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    xcb_window_t w = buttonEventWindow(static_cast<const xcb_generic_event_t*>(message), xinputOpcode_);
    return w && windowOf_(w);
}

}  // namespace plat::qt
