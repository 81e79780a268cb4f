// The move the program asks for on every left press (SC_MOVE by the client
// area, sent from its WM_LBUTTONDOWN), started once the pointer moves with
// the button down, in the order of the window's own messages.
//
// Started at the press, the move raced the release of a short click: a
// move loop that Win32 starts with the button already up is the keyboard's
// move, which follows the pointer until the next click, and one that does
// see the release under load ends where the pointer has gone by then
// (under Wine: the window followed the first steps of the motion after the
// click). The queue knows the order: a release before any motion is a
// click, and no move starts; a motion with the button down is a drag, and
// the move starts there, with the button down. Until then the press is the
// window's own: the left eye does not wink for it, as it does not while
// the move loop runs.
#include "glue.h"

namespace winglue {
namespace {

struct Waiting {
    bool on = false;
    WPARAM command = 0;  // the program's SC_MOVE, as it asked
    POINT pressedAt{};   // on the screen
};
Waiting waiting;
bool moving = false;  // the move started here is running

bool pressMove(UINT message, WPARAM wParam) {
    return message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE && (wParam & 0x000F) != 0;
}

// The left button is up by now: its release was heard, or waits in the
// queue.
bool leftButtonReleased(HWND hwnd) {
    MSG up;
    return !(getKeyState(VK_LBUTTON) & 0x8000) ||
           PeekMessageA(&up, hwnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE | PM_NOYIELD);
}

void stopWaiting() {
    if (!waiting.on) return;
    waiting.on = false;  // first: releasing the capture comes back here
    ReleaseCapture();
}

}  // namespace

bool pressMoveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC programProc) {
    if (pressMove(message, wParam) && !moving) {
        stopWaiting();
        if (leftButtonReleased(hwnd)) return true;  // a click: no move
        const DWORD at = GetMessagePos();
        waiting = {true, wParam, {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))}};
        SetCapture(hwnd);  // the release is heard wherever it is made
        return true;
    }
    if (waiting.on && message == WM_MOUSEMOVE) {
        if (!(wParam & MK_LBUTTON)) {
            stopWaiting();
            return false;
        }
        POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(hwnd, &at);
        if (at.x == waiting.pressedAt.x && at.y == waiting.pressedAt.y) return false;
        const WPARAM command = waiting.command;
        const POINT from = waiting.pressedAt;
        stopWaiting();
        // Under load Wine may hand over a motion made after the release
        // before the release itself: a release already here is a click.
        if (leftButtonReleased(hwnd)) return false;
        // The way come so far, which the loop, starting here, does not know.
        RECT place;
        GetWindowRect(hwnd, &place);
        SetWindowPos(hwnd, nullptr, place.left + at.x - from.x, place.top + at.y - from.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        moving = true;
        CallWindowProcA(programProc, hwnd, WM_SYSCOMMAND, command, 0);
        moving = false;
        return true;
    }
    if (waiting.on && (message == WM_LBUTTONUP || message == WM_CAPTURECHANGED || message == WM_CANCELMODE))
        stopWaiting();
    // The button went up between the motion and the loop's own look at it:
    // Escape ends the loop with the window where it was, whichever kind of
    // move the loop took it for (a posted message comes before the input).
    if (moving && message == WM_ENTERSIZEMOVE && leftButtonReleased(hwnd))
        PostMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    return false;
}

bool pressMoveWaiting() { return waiting.on; }

}  // namespace winglue
