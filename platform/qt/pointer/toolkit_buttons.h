// Drops Qt's own button events for the program's windows. The program
// learns of every press and release from the pointer watch; Qt's copy of a
// press is only trouble: on a loaded machine Qt may handle it after the
// press has already opened a menu, and Qt hands a press that comes while a
// menu is open to the menu, which takes it for a click outside and closes
// at once with nothing chosen. Nor may a menu or box take a press that
// was made before it came up: a window manager that holds presses with a
// synchronous grab (to focus and raise the window clicked) hands the same
// press on again once it is done, and on a loaded machine that is after
// the program opened the menu from it. While a menu or box is up, button
// events stamped no later than its start are dropped on every window.
#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "backend/backend.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

// A core or XInput 2 (extension `xinputOpcode`, 0 for none) button press
// or release: its window and its server time.
struct ButtonEventOf {
    xcb_window_t window = 0;
    std::uint32_t time = 0;
};
// Nothing for any other event.
std::optional<ButtonEventOf> buttonEventOf(const xcb_generic_event_t* event, std::uint8_t xinputOpcode);
// The same for a core key press or release.
std::optional<ButtonEventOf> keyEventOf(const xcb_generic_event_t* event);
// Whether Qt is kept from a button event stamped `time`: on one of our
// windows (`ours`) always; on any other while `dropUntil` is set, when the
// event is no later than it.
bool dropsButtonEvent(bool ours, std::uint32_t time, std::optional<std::uint32_t> dropUntil);

class ToolkitButtons : public QAbstractNativeEventFilter {
public:
    // `windowOf` names the program's window an X window is, or null.
    ToolkitButtons(X11& x11, std::function<HWND(xcb_window_t)> windowOf);
    ~ToolkitButtons() override;
    ToolkitButtons(const ToolkitButtons&) = delete;
    ToolkitButtons& operator=(const ToolkitButtons&) = delete;

    // True (dropped) for a button press or release on one of the
    // program's windows, or on any window when stamped no later than the
    // time given to dropUntil().
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // From now on the button events of every window stamped no later than
    // server time `serverTime` are dropped too, and `dropped` is called
    // after each (the window manager has let go of the press); nothing: no
    // longer.
    void dropUntil(std::optional<std::uint32_t> serverTime, std::function<void()> dropped = {}) {
        dropUntil_ = serverTime;
        staleDropped_ = std::move(dropped);
        lastTaken_.reset();
    }
    // The server time of the last key or button event the toolkit took on
    // a window not the program's own (a menu's or a box's) since
    // dropUntil() was last called: the moment the menu or box had its last
    // input, at the latest when it closed. A press later than it was made
    // after that, even if the toolkit's loop had not yet returned.
    std::optional<std::uint32_t> lastTaken() const { return lastTaken_; }

private:
    std::function<HWND(xcb_window_t)> windowOf_;
    std::optional<std::uint32_t> dropUntil_;
    std::function<void()> staleDropped_;
    std::optional<std::uint32_t> lastTaken_;
    std::uint8_t xinputOpcode_ = 0;  // 0: no XInput on the server
};

}  // namespace plat::qt
