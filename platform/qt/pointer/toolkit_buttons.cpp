/*
 * Native events pass through nativeEventFilter, which reduces them to a window and a server time
 * and decides whether Qt gets to see them. The time limit is tested before the window is looked
 * up. Key events go through untouched and serve only to advance lastTaken_. The filter stays
 * installed from constructor to destructor, and both callbacks run inside it.
 */
#include "qt/pointer/toolkit_buttons.h"

#include <QGuiApplication>

#include <xcb/xinput.h>

#include <utility>

#include "qt/xcb/server_clock.h"

namespace plat::qt {

ToolkitButtons::ToolkitButtons(X11& x11, std::function<HWND(xcb_window_t)> windowOf)
    : windowOf_(std::move(windowOf)) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(x11.connection(), &xcb_input_id);
    if (ext && ext->present) xinputOpcode_ = ext->major_opcode;
    qGuiApp->installNativeEventFilter(this);
}

ToolkitButtons::~ToolkitButtons() {
    // The application object may already be gone, and then there is nothing to remove the filter
    // from.
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

std::optional<ButtonEventOf> buttonEventOf(const xcb_generic_event_t* event, std::uint8_t xinputOpcode) {
    // The top bit marks an event sent by another client, so 0x84 counts as ButtonPress (4) too.
    switch (event->response_type & 0x7f) {
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE: {
            auto* e = reinterpret_cast<const xcb_button_press_event_t*>(event);
            return ButtonEventOf{e->event, e->time};
        }
        case XCB_GE_GENERIC: {
            auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            // Event type numbers mean something only within their own extension, so the opcode
            // must match first.
            if (!xinputOpcode || ge->extension != xinputOpcode) return std::nullopt;
            if (ge->event_type != XCB_INPUT_BUTTON_PRESS && ge->event_type != XCB_INPUT_BUTTON_RELEASE)
                return std::nullopt;
            auto* e = reinterpret_cast<const xcb_input_button_press_event_t*>(event);
            return ButtonEventOf{e->event, e->time};
        }
        default:
            return std::nullopt;
    }
}

std::optional<ButtonEventOf> keyEventOf(const xcb_generic_event_t* event) {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return std::nullopt;
    auto* e = reinterpret_cast<const xcb_key_press_event_t*>(event);
    return ButtonEventOf{e->event, e->time};
}

bool dropsButtonEvent(bool ours, std::uint32_t time, std::optional<std::uint32_t> dropUntil) {
    return ours || (dropUntil && notLater(time, *dropUntil));
}

bool ToolkitButtons::nativeEventFilter(const QByteArray&, void* message, qintptr*) {
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    std::optional<ButtonEventOf> b = buttonEventOf(event, xinputOpcode_);
    if (!b) {
        if (std::optional<ButtonEventOf> k = keyEventOf(event); k && dropUntil_ && !windowOf_(k->window))
            lastTaken_ = k->time;
        return false;
    }
    // Passing false for `ours` leaves only the time test, so a stale event on one of the program's
    // own windows also reaches staleDropped_.
    if (dropsButtonEvent(false, b->time, dropUntil_)) {
        if (staleDropped_) staleDropped_();
        return true;
    }
    const bool ours = windowOf_(b->window) != nullptr;
    // Stale events have returned above, so lastTaken_ never takes the time of a dropped press.
    if (!ours && dropUntil_) lastTaken_ = b->time;
    return dropsButtonEvent(ours, b->time, dropUntil_);
}

}  // namespace plat::qt
