// Drops Qt's own button events for the program's windows. The program
// learns of every press and release from the pointer watch; Qt's copy of a
// press is only trouble: on a loaded machine Qt may handle it after the
// press has already opened a menu, and Qt hands a press that comes while a
// menu is open to the menu, which takes it for a click outside and closes
// at once with nothing chosen.
#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

#include "backend/backend.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

// The window of a core or XInput 2 (extension `xinputOpcode`, 0 for none)
// button press or release; 0 for any other event.
xcb_window_t buttonEventWindow(const xcb_generic_event_t* event, std::uint8_t xinputOpcode);

class ToolkitButtons : public QAbstractNativeEventFilter {
public:
    // `windowOf` names the program's window an X window is, or null.
    ToolkitButtons(X11& x11, std::function<HWND(xcb_window_t)> windowOf);
    ~ToolkitButtons() override;
    ToolkitButtons(const ToolkitButtons&) = delete;
    ToolkitButtons& operator=(const ToolkitButtons&) = delete;

    // True (dropped) for a button press or release on one of the
    // program's windows.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<HWND(xcb_window_t)> windowOf_;
    std::uint8_t xinputOpcode_ = 0;  // 0: no XInput on the server
};

}  // namespace plat::qt
