// The mouse buttons as held anywhere on the screen. Win32's GetKeyState
// tells only what the program's own messages said, so a button held over
// another program's window or the desktop reads as up there.
//
// The live state has a gap of its own under Wine: Wine hears a button only
// over its own windows, so a release that goes elsewhere (the click on the
// desktop that closes a menu, a window that went from under the pointer
// while the button was held) is never heard, and the button reads as held
// for good. Where such a release may have gone unheard, the buttons read as
// up until the next press or release is heard.
#include "glue.h"

namespace winglue {
namespace {

bool releaseMayBeLost = false;

bool physicallyDown(int virtualKey) {
    int physical = virtualKey;
    // The live state is the state of the physical buttons: with the buttons
    // swapped, the left button is the physical right one.
    if ((virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON) && GetSystemMetrics(SM_SWAPBUTTON))
        physical = virtualKey == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(physical) & 0x8000) != 0;
}

bool mouseButton(int virtualKey) {
    return virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON;
}

}  // namespace

SHORT getKeyState(int virtualKey) {
    bool down = physicallyDown(virtualKey);
    if (virtualKey == VK_LBUTTON && pressMoveWaiting()) down = false;  // the window's press, not a wink
    if (mouseButton(virtualKey) && releaseMayBeLost) {
        if (!physicallyDown(VK_LBUTTON) && !physicallyDown(VK_RBUTTON) && !physicallyDown(VK_MBUTTON))
            releaseMayBeLost = false;  // heard after all
        down = false;
    }
    const auto toggled = static_cast<SHORT>(GetKeyState(virtualKey) & 1);
    return down ? static_cast<SHORT>(0xFF80 | toggled) : toggled;
}

void buttonReleaseMayBeLost() {
    if (physicallyDown(VK_LBUTTON) || physicallyDown(VK_RBUTTON) || physicallyDown(VK_MBUTTON))
        releaseMayBeLost = true;
}

void mouseButtonHeard() { releaseMayBeLost = false; }

}  // namespace winglue
