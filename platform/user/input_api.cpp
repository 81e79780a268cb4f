// The pointer, buttons, keys and system metrics.
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

// The result is in screen coordinates, as the backend reports them. ScreenToClient turns them into
// a window's own.
void GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return;
    Point p = backend().cursorPos();
    *lpPoint = {p.x, p.y};
}

// Changes the point in place by the origin of the client area, which is held in screen
// coordinates: with client.left at 100, an x of 130 becomes 30. For an unknown window the point
// stays as it was.
void ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    Window* w = userState().windows.find(hWnd);
    if (!w || !lpPoint) return;
    lpPoint->x -= w->client.left;
    lpPoint->y -= w->client.top;
}

void ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    Window* w = userState().windows.find(hWnd);
    if (!w || !lpPoint) return;
    lpPoint->x += w->client.left;
    lpPoint->y += w->client.top;
}

// Mouse buttons are asked of the backend at the moment of the call, while keys come from the table
// in the user state. A key that is down returns a negative int (-128), since the short is
// sign-extended.
int GetKeyState(int nVirtKey) {
    bool down = false;
    switch (nVirtKey) {
        case VK_LBUTTON: down = backend().buttonDown(MouseButton::Left); break;
        case VK_RBUTTON: down = backend().buttonDown(MouseButton::Right); break;
        case VK_MBUTTON: down = backend().buttonDown(MouseButton::Middle); break;
        // The range test comes before the lookup, so only 1 to 255 index the table and other codes
        // read as up.
        default: down = nVirtKey > 0 && nVirtKey < 256 && userState().keyDown[static_cast<unsigned>(nVirtKey)]; break;
    }
    // A key that is down reads as the 16-bit value 0xFF80: the 0x8000 and
    // 0x80 bits both set.
    return down ? static_cast<short>(0xFF80) : 0;
}

int GetSystemMetrics(int nIndex) {
    Backend& b = backend();
    // Measures the frame of an ordinary overlapped window. The bottom extent serves as the border
    // thickness, so the top extent less the border is the caption: 23 at the top and 4 at the
    // bottom give 19.
    FrameExtents f = b.frameFor(WS_OVERLAPPEDWINDOW, 0);
    int border = f.bottom;
    switch (nIndex) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN: return b.screenSize().width;
        case SM_CYSCREEN: return b.screenSize().height;
        case SM_CYFULLSCREEN: return b.screenSize().height - (f.top - border);
        case SM_CYCAPTION: return f.top - border;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
        case SM_CXFRAME:
        case SM_CYFRAME: return border;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return kIconSize;
        case SM_CXICONSPACING:
        case SM_CYICONSPACING: return kIconSpacing;
        case SM_MOUSEPRESENT: return 1;
        case SM_SWAPBUTTON: return 0;
        case SM_CXMIN:
        case SM_CXMINTRACK: return kMinWindowWidth;
        case SM_CYMIN:
        // The least height is the frame alone, with no client area left.
        case SM_CYMINTRACK: return f.top + f.bottom;
        case SM_CXSIZE:
        case SM_CYSIZE: return f.top - border;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return kDoubleClickSize;
        default: return 0;
    }
}
