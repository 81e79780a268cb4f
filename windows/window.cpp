// The program's window class and dialog box behind a shim of the Windows
// build: WM_COMMAND in its 16-bit form, the see-through background, and
// the default place asked for the 16-bit way.
#include <utility>
#include <vector>

#include "glue.h"
#include "see_through.h"

namespace winglue {
namespace {

// The 16-bit platform's "use the default" x, as a 16-bit program passes it
// when it keeps its coordinates in 16 bits.
constexpr int kDefault16 = -32768;

// Win32 packs a notification code into the high word of WM_COMMAND's
// wParam (0 for a menu, 1 for an accelerator, a control's code); on the
// 16-bit platform wParam is the command alone, which the program compares.
WPARAM commandOnly(UINT message, WPARAM wParam) { return message == WM_COMMAND ? LOWORD(wParam) : wParam; }

// The procedures of the classes registered through registerClass, by atom.
std::vector<std::pair<ATOM, WNDPROC>>& classProcs() {
    static std::vector<std::pair<ATOM, WNDPROC>> procs;
    return procs;
}

WNDPROC classProcOf(HWND hwnd) {
    ATOM atom = static_cast<ATOM>(GetClassWord(hwnd, GCW_ATOM));
    for (const auto& [classAtom, proc] : classProcs())
        if (classAtom == atom) return proc;
    return DefWindowProcA;
}

bool layered(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

// The size messages the window has had: the program keeps its settings in
// step with the frame from WM_SIZE, which Win32 does not always send for a
// frame change (and may send before the program has noted the new frame).
int sizeMessages = 0;

// The WM_SIZE of the window as it is now.
void sendSize(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    const WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(client.right, client.bottom));
}

// A press on the eyes makes them the foreground window, as a click on any
// window does: the program's own handling of the press (a move loop, the
// context menu) would otherwise run while another window keeps the
// activation and the keyboard, and its menu would not hear the keys.
void activateOnPress(HWND hwnd, UINT message) {
    if ((message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_LBUTTONDBLCLK) &&
        GetForegroundWindow() != hwnd)
        SetForegroundWindow(hwnd);
}

LRESULT CALLBACK classShim(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The class asks for double-clicks (the left one changes the frame), so
    // a right press soon after the last one at the same place comes as a
    // double-click, even when a click on another program's window came in
    // between, as when the menu it opened was closed on the desktop: it
    // opens the menu as any right press does.
    if (message == WM_RBUTTONDBLCLK) message = WM_RBUTTONDOWN;
    if (message == WM_NCCREATE && layered(hwnd)) makeSeeThrough(hwnd);  // before the window can first be shown
    if (message == WM_ERASEBKGND && layered(hwnd)) eraseSeeThrough(hwnd, reinterpret_cast<HDC>(wParam));
    if (message == WM_SIZE) {
        ++sizeMessages;
        if (wParam == SIZE_MINIMIZED && layered(hwnd))
            lParam = minimizedClientSize();
        else
            minimizedIconRestored(hwnd);
    }
    // Back from minimized: the whole window is drawn again once the program
    // has laid the eyes out (a Wine desktop does not redraw a layered
    // window that comes back, and the program's own paint covers only what
    // is invalid).
    static bool wasMinimized = false;
    const bool restoring = message == WM_SIZE && wParam != SIZE_MINIMIZED && wasMinimized;
    if (message == WM_SIZE) wasMinimized = wParam == SIZE_MINIMIZED;
    if (minimizedIconMessage(hwnd, message, wParam)) return 0;
    if (message == WM_NCHITTEST && minimizedCaptionHit(hwnd)) return HTCAPTION;
    // Moved onto a monitor of another DPI: the size the system suggests for
    // it, so that the eyes keep their size on the screen (the program lays
    // them out anew from the WM_SIZE this brings).
    if (message == WM_DPICHANGED) {
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    // A press here is heard, whether the idle loop's hook heard it or not.
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
        message == WM_LBUTTONDBLCLK)
        mouseButtonHeard();
    if (pressMoveMessage(hwnd, message, wParam, lParam, classProcOf(hwnd))) return 0;
    activateOnPress(hwnd, message);
    // Activated before it was first shown (the program activates its window
    // as it is created), the window was drawn inactive: drawn again as it is.
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) &&
        GetActiveWindow() == hwnd && GetForegroundWindow() == hwnd)
        PostMessageA(hwnd, WM_NCACTIVATE, TRUE, 0);
    const int sizesBefore = sizeMessages;
    LRESULT result = CallWindowProcA(classProcOf(hwnd), hwnd, message, commandOnly(message, wParam), lParam);
    // A menu closed by a click elsewhere, a move loop, or a double-click
    // that changed the frame under the pointer.
    if (message == WM_EXITMENULOOP || message == WM_EXITSIZEMOVE || message == WM_LBUTTONDBLCLK)
        buttonReleaseMayBeLost();
    if (message == WM_NCACTIVATE) minimizedCaptionActivated(hwnd);
    if (restoring) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    // What the menu covered is drawn again: on a Wine desktop nothing else
    // redraws a layered window where a menu was.
    if (message == WM_EXITMENULOOP) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    // A frame changed: the program hears of it after the change, whether
    // Win32 told it or not.
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED) &&
        sizeMessages == sizesBefore && IsWindowVisible(hwnd))
        sendSize(hwnd);
    return result;
}

// The dialog procedure of the dialog box being created; each box keeps its
// own in a window property once it has its first message.
DLGPROC pendingDialogProc = nullptr;
constexpr const char* kDialogProcProp = "winglue.dialogProc";

INT_PTR CALLBACK dialogShim(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetPropA(hDlg, kDialogProcProp));
    if (!proc && pendingDialogProc) {
        proc = std::exchange(pendingDialogProc, nullptr);
        SetPropA(hDlg, kDialogProcProp, reinterpret_cast<HANDLE>(proc));
    }
    if (message == WM_NCDESTROY) RemovePropA(hDlg, kDialogProcProp);
    return proc ? proc(hDlg, message, commandOnly(message, wParam), lParam) : FALSE;
}

}  // namespace

ATOM registerClass(const WNDCLASSA* wc) {
    WNDCLASSA shimmed = *wc;
    shimmed.lpfnWndProc = classShim;
    ATOM atom = RegisterClassA(&shimmed);
    if (atom) classProcs().emplace_back(atom, wc->lpfnWndProc);
    return atom;
}

HWND createWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    if (x == kDefault16)
        x = CW_USEDEFAULT;
    else if (y == kDefault16)
        y = 0;  // a place given across only: at the top, as on X11
    if (!(style & WS_CHILD)) exStyle |= WS_EX_LAYERED;
    return CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param);
}

INT_PTR dialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    pendingDialogProc = proc;
    INT_PTR result = DialogBoxParamA(instance, templateName, owner, dialogShim, 0);
    pendingDialogProc = nullptr;
    buttonReleaseMayBeLost();  // the click that closed it
    return result;
}

BOOL getWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    if (!GetWindowPlacement(hwnd, placement)) return FALSE;
    if (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return TRUE;  // screen coordinates already
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromRect(&placement->rcNormalPosition, MONITOR_DEFAULTTONEAREST), &monitor)) return TRUE;
    OffsetRect(&placement->rcNormalPosition, monitor.rcWork.left - monitor.rcMonitor.left,
               monitor.rcWork.top - monitor.rcMonitor.top);
    return TRUE;
}

}  // namespace winglue
