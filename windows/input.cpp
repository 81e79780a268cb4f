// The mouse buttons as held anywhere on the screen. Win32's GetKeyState
// tells only what the program's own messages said, so a button held over
// another program's window or the desktop reads as up there.
#include "glue.h"

namespace winglue {

SHORT getKeyState(int virtualKey) {
    int physical = virtualKey;
    // The live state is the state of the physical buttons: with the buttons
    // swapped, the left button is the physical right one.
    if ((virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON) && GetSystemMetrics(SM_SWAPBUTTON))
        physical = virtualKey == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    const bool down = (GetAsyncKeyState(physical) & 0x8000) != 0;
    const auto toggled = static_cast<SHORT>(GetKeyState(virtualKey) & 1);
    return down ? static_cast<SHORT>(0xFF80 | toggled) : toggled;
}

}  // namespace winglue
