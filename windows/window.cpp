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

LRESULT CALLBACK classShim(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE && layered(hwnd)) makeSeeThrough(hwnd);  // before the window can first be shown
    if (message == WM_ERASEBKGND && layered(hwnd)) eraseSeeThrough(hwnd, reinterpret_cast<HDC>(wParam));
    return CallWindowProcA(classProcOf(hwnd), hwnd, message, commandOnly(message, wParam), lParam);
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
    if (x == kDefault16) x = CW_USEDEFAULT;
    if (!(style & WS_CHILD)) exStyle |= WS_EX_LAYERED;
    return CreateWindowExA(exStyle, className, title, style, x, y, width, height, parent, menu, instance, param);
}

INT_PTR dialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
    pendingDialogProc = proc;
    INT_PTR result = DialogBoxParamA(instance, templateName, owner, dialogShim, 0);
    pendingDialogProc = nullptr;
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
