// What a window does with the messages its procedure passes on.
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

namespace {

LRESULT sysCommand(HWND hWnd, WPARAM wParam) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return 0;
    switch (wParam & 0xFFF0) {
        case SC_MOVE: {
            // From a press (0xF012: SC_MOVE + HTCAPTION) the window follows
            // while the button is held; from a menu, until the next click.
            // The drag begins where the queued press went down; without one
            // (a menu asked, or the press is not taken yet) at the pointer.
            const QueuedButtons& b = userState().buttons;
            bool pressed = b.isDown(MouseButton::Left);
            bool held = pressed || backend().buttonDown(MouseButton::Left);
            Point start = pressed ? b.leftDownAt : backend().cursorPos();
            runMoveLoop(hWnd, start, held);
            break;
        }
        case SC_MINIMIZE: ShowWindow(hWnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hWnd, SW_SHOWMAXIMIZED); break;
        case SC_RESTORE: ShowWindow(hWnd, SW_RESTORE); break;
        case SC_CLOSE: SendMessage(hWnd, WM_CLOSE, 0, 0); break;
        default: break;
    }
    return 0;
}

}  // namespace

LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return 0;
    switch (Msg) {
        case WM_NCCREATE: return TRUE;
        case WM_CLOSE: DestroyWindow(hWnd); return 0;
        case WM_SYSCOMMAND: return sysCommand(hWnd, wParam);
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) SendMessage(hWnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
                SendMessage(hWnd, WM_SYSCOMMAND, w->state == ShowState::Maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            BeginPaint(hWnd, &ps);
            EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            HBRUSH brush = w->cls ? w->cls->background : nullptr;
            if (!brush) return 0;
            HDC hdc = reinterpret_cast<HDC>(wParam);
            HGDIOBJ oldBrush = SelectObject(hdc, brush);
            HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
            Rectangle(hdc, 0, 0, w->client.width() + 1, w->client.height() + 1);
            SelectObject(hdc, oldPen);
            SelectObject(hdc, oldBrush);
            return 1;
        }
        case WM_MOUSEACTIVATE: return 1; /* MA_ACTIVATE */
        case WM_NCACTIVATE: return TRUE;
        default: return 0;
    }
}
