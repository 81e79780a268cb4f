/*
 * Keeps Qt from handling button presses and releases on windows that `windowOf` knows. The
 * constructor learns XInput's major opcode and then installs the filter; from then on native
 * events pass through isButtonEventOn, and a true result ends Qt's handling of that event.
 */
#include "qt/toolkit_buttons.h"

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
    // qGuiApp is null once the application object is gone, and then there is nothing to be removed
    // from.
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

bool isButtonEventOn(const xcb_generic_event_t* event, std::uint8_t xinputOpcode,
                     const std::function<bool(xcb_window_t)>& ours) {
    switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            return ours(reinterpret_cast<const xcb_button_press_event_t*>(event)->event);
        case XCB_GE_GENERIC: {
            auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // Generic events of all extensions share one response type, so event_type means a
            // button only after the opcode matches.
            if (!xinputOpcode || ge->extension != xinputOpcode) return false;
            if (ge->event_type != XCB_INPUT_BUTTON_PRESS && ge->event_type != XCB_INPUT_BUTTON_RELEASE) return false;
            return ours(reinterpret_cast<const xcb_input_button_press_event_t*>(event)->event);
        }
        default:
            return false;
    }
}

bool ToolkitButtons::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    return isButtonEventOn(static_cast<const xcb_generic_event_t*>(message), xinputOpcode_,
                           [this](xcb_window_t w) { return windowOf_(w) != nullptr; });
}

}  // namespace plat::qt
