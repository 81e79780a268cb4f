// A tiny program for the platform's own tests. It logs every message its
// window receives, one line each:
//     msg WINDOW WM_NAME WPARAM LPARAM      (window number, hex values)
// opens its window where "app.ini" [APP] X, Y, W, H say (absent: a default
// position, 200 x 150), paints a red filled ellipse and a 3-pixel blue arc
// and nothing else, and writes its position back to app.ini on each move.
// Key M shows a message box (and prints `result N`); a second copy shows
// one and ends.
#include <cstdio>

#include "windows.h"

namespace {

// WinMain registers a class, creates the window from the ini values and then polls for messages
// until WM_QUIT. A message for the window reaches AppWndProc, which logs it first and then paints,
// saves the position, shows the box or leaves it to DefWindowProc. Handles get their log numbers
// from a shared table in the order they first appear. The exit code is 7 after the window is
// destroyed, 0 from a second copy and 1 if the class cannot be registered.
const char kClass[] = "PlatformTestApp";
const char kIni[] = "app.ini";

HWND g_windows[16];
int g_windowCount = 0;

// Numbers start at 1 and go to a handle at its first message. Entries are not removed, so a closed
// window keeps its number. With the 16 places taken, a new handle gets 0.
int WindowNumber(HWND hwnd) {
    for (int i = 0; i < g_windowCount; ++i)
        if (g_windows[i] == hwnd) return i + 1;
    if (g_windowCount == 16) return 0;
    g_windows[g_windowCount++] = hwnd;
    return g_windowCount;
}

struct MessageName {
    UINT message;
    const char* name;
};

const MessageName kNames[] = {
    {WM_NULL, "WM_NULL"},
    {WM_CREATE, "WM_CREATE"},
    {WM_DESTROY, "WM_DESTROY"},
    {WM_MOVE, "WM_MOVE"},
    {WM_SIZE, "WM_SIZE"},
    {WM_ACTIVATE, "WM_ACTIVATE"},
    {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},
    {WM_ENABLE, "WM_ENABLE"},
    {WM_SETTEXT, "WM_SETTEXT"},
    {WM_GETTEXT, "WM_GETTEXT"},
    {WM_PAINT, "WM_PAINT"},
    {WM_CLOSE, "WM_CLOSE"},
    {WM_QUIT, "WM_QUIT"},
    {WM_ERASEBKGND, "WM_ERASEBKGND"},
    {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
    {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
    {WM_SETCURSOR, "WM_SETCURSOR"},
    {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
    {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"},
    {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
    {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
    {WM_NCCREATE, "WM_NCCREATE"},
    {WM_NCDESTROY, "WM_NCDESTROY"},
    {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
    {WM_NCHITTEST, "WM_NCHITTEST"},
    {WM_NCPAINT, "WM_NCPAINT"},
    {WM_NCACTIVATE, "WM_NCACTIVATE"},
    {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
    {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
    {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
    {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
    {WM_NCRBUTTONDOWN, "WM_NCRBUTTONDOWN"},
    {WM_NCRBUTTONUP, "WM_NCRBUTTONUP"},
    {WM_KEYDOWN, "WM_KEYDOWN"},
    {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},
    {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"},
    {WM_SYSKEYUP, "WM_SYSKEYUP"},
    {WM_SYSCHAR, "WM_SYSCHAR"},
    {WM_COMMAND, "WM_COMMAND"},
    {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
    {WM_TIMER, "WM_TIMER"},
    {WM_INITMENU, "WM_INITMENU"},
    {WM_INITMENUPOPUP, "WM_INITMENUPOPUP"},
    {WM_MENUSELECT, "WM_MENUSELECT"},
    {WM_ENTERIDLE, "WM_ENTERIDLE"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
    {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
    {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
    {WM_RBUTTONUP, "WM_RBUTTONUP"},
    {WM_RBUTTONDBLCLK, "WM_RBUTTONDBLCLK"},
    {WM_MBUTTONDOWN, "WM_MBUTTONDOWN"},
    {WM_MBUTTONUP, "WM_MBUTTONUP"},
    {WM_MBUTTONDBLCLK, "WM_MBUTTONDBLCLK"},
    {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"},
    {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
    {WM_PALETTECHANGED, "WM_PALETTECHANGED"},
};

void LogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const char* name = nullptr;
    for (const MessageName& n : kNames)
        if (n.message == message) name = n.name;
    // Declared outside the if because name may point into it until the printf. A message outside
    // the table is logged by number, 0x0400 as WM_0x0400.
    char unknown[24];
    if (!name) {
        std::snprintf(unknown, sizeof unknown, "WM_0x%04X", message);
        name = unknown;
    }
    // The cast to DWORD keeps the low 32 bits, so an lParam of -1 prints as 0xFFFFFFFF also where
    // LPARAM has 64 bits.
    std::printf("msg %d %s 0x%lX 0x%lX\n", WindowNumber(hwnd), name, static_cast<unsigned long>(wParam),
                static_cast<unsigned long>(static_cast<DWORD>(lParam)));
    // Output to a pipe or file is buffered in blocks, so without the flush a reader would get the
    // lines late.
    std::fflush(stdout);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);

    HPEN hpen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH hbr = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(hdc, hpen);
    HGDIOBJ oldBrush = SelectObject(hdc, hbr);
    Ellipse(hdc, rc.left + 10, rc.top + 10, rc.right - 10, rc.bottom - 10);
    // The old pen and brush go back first, because GDI objects must not be deleted while selected
    // in a device context.
    SelectObject(hdc, oldPen);
    DeleteObject(hpen);
    SelectObject(hdc, oldBrush);
    DeleteObject(hbr);

    // The upper half of an ellipse inside the red one, counterclockwise from
    // its right end to its left end.
    hpen = CreatePen(PS_SOLID, 3, RGB(0, 0, 255));
    oldPen = SelectObject(hdc, hpen);
    int midY = (rc.top + rc.bottom) / 2;
    Arc(hdc, rc.left + 20, rc.top + 20, rc.right - 20, rc.bottom - 20, rc.right, midY, rc.left, midY);
    SelectObject(hdc, oldPen);
    DeleteObject(hpen);

    EndPaint(hwnd, &ps);
}

void SavePosition(HWND hwnd) {
    // A minimized window's rectangle is not its normal place, and saving it would open the next
    // run there.
    if (IsIconic(hwnd)) return;
    RECT rc;
    // The outer rectangle matches what CreateWindowEx takes as x and y, so the window does not
    // creep by its frame from run to run.
    GetWindowRect(hwnd, &rc);
    char text[16];
    wsprintf(text, "%d", static_cast<int>(rc.left));
    WritePrivateProfileString("APP", "X", text, kIni);
    wsprintf(text, "%d", static_cast<int>(rc.top));
    WritePrivateProfileString("APP", "Y", text, kIni);
}

LRESULT CALLBACK AppWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LogMessage(hwnd, message, wParam, lParam);
    switch (message) {
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_MOVE:
            SavePosition(hwnd);
            break;
        case WM_KEYDOWN:
            if (wParam == 'M') {
                // The box runs its own message loop, so further msg lines can appear between this
                // key's line and its result line.
                int result = MessageBox(hwnd, "Hello from the test app", "Test App", MB_OKCANCEL | MB_ICONQUESTION);
                std::printf("result %d\n", result);
                std::fflush(stdout);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(7);
            return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A position or size from app.ini, as a signed 16-bit value.
int Setting(const char* key, int absent) {
    // Keeps the low 16 bits: -5 and 65531 both give -5.
    return static_cast<short>(GetPrivateProfileInt("APP", key, absent, kIni));
}

}  // namespace

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR, int nCmdShow) {
    // Stands before the class and the window exist, so a second copy logs no messages and leaves
    // app.ini untouched.
    if (hPrevInstance) {
        MessageBeep(0);
        MessageBox(nullptr, "Test App already running", "Test App", MB_OK | MB_ICONSTOP);
        return 0;
    }

    WNDCLASS wc = {};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = AppWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = kClass;
    if (!RegisterClass(&wc)) return 1;

    int x = Setting("X", CW_USEDEFAULT);
    int y = Setting("Y", CW_USEDEFAULT);
    int width = Setting("W", 200);
    int height = Setting("H", 150);
    // Sends WM_NCCREATE and WM_CREATE before it returns, so logging starts while hwnd here is not
    // yet set.
    HWND hwnd = CreateWindowEx(0, kClass, "Test App", WS_OVERLAPPEDWINDOW, x, y, width, height, nullptr, nullptr,
                               hInstance, nullptr);
    ShowWindow(hwnd, nCmdShow);
    UpdateWindow(hwnd);

    MSG msg;
    for (;;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage reports WM_QUIT like any other message, so the loop has to look for it;
            // wParam is the 7 given to PostQuitMessage.
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
}
