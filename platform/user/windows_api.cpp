// Window classes and windows: creation, destruction, styles, placement.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>
#include <strings.h>

#include "user/monitors.h"
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

namespace {

// Compares names without regard to case. The pointer leads to the record itself, not to the list's
// slot, so a window can keep it while the list grows.
const WindowClass* findClass(LPCSTR name) {
    if (!name) return nullptr;
    for (const auto& c : userState().classes)
        if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
    return nullptr;
}

// x as a 16-bit program passes CW_USEDEFAULT, or sign-extended, or 32-bit.
bool isDefault(int v) { return v == 0x8000 || v == -0x8000 || v == static_cast<int>(0x80000000u); }

// WS_OVERLAPPED has no bit of its own (it is zero), so the absence of the other two kinds tells
// it.
bool isOverlapped(DWORD style) { return (style & (WS_POPUP | WS_CHILD)) == 0; }

// WM_NCCREATE and WM_CREATE with the window's CREATESTRUCT; false when the
// window refused (and is destroyed) or was destroyed meanwhile.
bool sendCreate(HWND hwnd, DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, Point pos,
                Size size, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.cx = size.width;
    cs.cy = size.height;
    cs.x = pos.x;
    cs.y = pos.y;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;
    // The two messages refuse differently: WM_NCCREATE with 0, WM_CREATE with -1.
    if (!deliver(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return false;
    }
    // The handler may have destroyed the window itself. Only the handle can tell, since a Window
    // pointer would dangle by then.
    if (!userState().windows.find(hwnd)) return false;
    if (deliver(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return false;
    }
    return userState().windows.find(hwnd) != nullptr;
}

}  // namespace

BOOL RegisterClass(const WNDCLASS* wc) {
    // A name already registered is refused, also when it differs only in case, because findClass
    // could not tell the two apart.
    if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || findClass(wc->lpszClassName)) return FALSE;
    auto c = std::make_unique<WindowClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    userState().classes.push_back(std::move(c));
    return TRUE;
}

HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam) {
    const WindowClass* cls = findClass(lpClassName);
    if (!cls) return nullptr;
    UserState& c = userState();
    Window& w = c.windows.create();
    // Kept apart from w: once messages go out the window may be gone, and the handle is then the
    // only thing left to ask with.
    HWND hwnd = w.hwnd;
    w.cls = cls;
    w.proc = cls->proc;
    w.instance = hInstance;
    w.title = lpWindowName ? lpWindowName : "";
    bool wantVisible = (dwStyle & WS_VISIBLE) != 0;
    // The window starts hidden and in the normal state, so the state bits stay out of the style;
    // wantVisible carries WS_VISIBLE to the ShowWindow at the end.
    w.style = dwStyle & ~static_cast<DWORD>(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w.exStyle = dwExStyle;
    w.id = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(hMenu));
    // create() put the window in front of all others before its extended style was known. Now that
    // WS_EX_TOPMOST is set or not, this moves it into the right band.
    c.windows.restack(hwnd);

    std::vector<Monitor> monitors = desktopMonitors();
    Size screen = primaryMonitor(monitors).work.size();
    Size size{nWidth, nHeight};
    // A default width replaces the height too, whatever nHeight says: a work area of 1024 x 768
    // gives 768 x 576.
    if (isDefault(nWidth)) size = {screen.width * 3 / 4, screen.height * 3 / 4};
    if (isDefault(nHeight)) size.height = screen.height * 3 / 4;

    MINMAXINFO mmi = queryMinMax(w);
    // The window may not outlive the query, so the handle is checked before w is used again.
    if (!userState().windows.find(hwnd)) return nullptr;
    // Negative sizes become 0. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow.
    size.width = std::clamp(size.width, 0, std::max(0, static_cast<int>(mmi.ptMaxTrackSize.x)));
    size.height = std::clamp(size.height, 0, std::max(0, static_cast<int>(mmi.ptMaxTrackSize.y)));

    Point pos{x, y};
    // A default x decides the whole position and y is ignored. Only overlapped windows get a place
    // from the backend, with a counter that moves on by one each time; popups and children go to
    // the origin.
    if (isDefault(x)) {
        if (isOverlapped(dwStyle))
            pos = backend().defaultPosition(size, c.defaultPlacements++, primaryMonitor(monitors).work);
        else
            pos = {0, 0};
    } else if (isDefault(y)) {
        pos.y = 0;
    }
    // A window that no monitor would show comes onto the nearest one.
    w.outer = keepFound(monitors, Rect::fromSize(pos, size));
    // Read back because keepFound may have moved the window; the CREATESTRUCT has to tell the
    // rectangle it really got.
    pos = w.outer.topLeft();
    size = w.outer.size();
    w.client = clientFromOuter(w, w.outer);
    w.normal = w.outer;
    w.surface.resize(w.client.width(), w.client.height());

    backend().windowCreated(w.hwnd);
    touch();
    // On false the window is already destroyed and w dangles, so nothing but the null handle may
    // follow.
    if (!sendCreate(hwnd, dwExStyle, lpClassName, lpWindowName, dwStyle, pos, size, hMenu, hInstance, lpParam))
        return nullptr;
    if (wantVisible) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
}


BOOL DestroyWindow(HWND hWnd) {
    UserState& c = userState();
    Window* w = c.windows.find(hWnd);
    // The flag stops a handler of WM_DESTROY or WM_NCDESTROY from starting the destruction again
    // for the same window.
    if (!w || w->destroying) return FALSE;
    w->destroying = true;
    if (w->visible) {
        w->visible = false;
        markDirty(*w);
        exposeBeneath(w->outer, hWnd);
    }
    // Activation and capture pass on before the window hears of its end, while its record can
    // still be found.
    if (c.active == hWnd) activateNext(hWnd);
    if (c.capture == hWnd) {
        c.capture = nullptr;
        backend().releasePointer();
    }
    deliver(hWnd, WM_DESTROY, 0, 0);
    deliver(hWnd, WM_NCDESTROY, 0, 0);
    // Comes after both messages, so that whatever their handlers opened or posted for the window
    // is covered as well.
    closeDCsOf(hWnd);
    c.queue.dropWindow(hWnd);
    // Checked a second time, since a handler above could have made the window active again. No
    // stored handle may outlive the record.
    if (c.active == hWnd) c.active = nullptr;
    if (c.lastClick.hwnd == hWnd) c.lastClick.valid = false;
    if (c.iconMenu.hwnd == hWnd) c.iconMenu.hwnd = nullptr;
    backend().windowDestroyed(hWnd);
    // Frees the record; w must not be used from here on.
    c.windows.destroy(hWnd);
    touch();
    return TRUE;
}

BOOL IsWindow(HWND hWnd) { return userState().windows.find(hWnd) ? TRUE : FALSE; }

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return FALSE;
    // Taken before the change, because the result tells the earlier visibility, not success, and w
    // may be gone once the state has changed.
    BOOL wasVisible = w->visible ? TRUE : FALSE;
    switch (nCmdShow) {
        case SW_HIDE:
            setVisible(hWnd, false, false);
            break;
        case SW_SHOW:
            setVisible(hWnd, true, true);
            break;
        case SW_SHOWNA:
        case SW_SHOWNOACTIVATE:
            setVisible(hWnd, true, false);
            break;
        case SW_SHOWMINIMIZED:
            setState(hWnd, ShowState::Minimized, true);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            setState(hWnd, ShowState::Minimized, false);
            break;
        case SW_SHOWMAXIMIZED:
            setState(hWnd, ShowState::Maximized, true);
            break;
        case SW_RESTORE:
            // A window minimized while maximized goes back to maximized; from there a second
            // SW_RESTORE makes it normal.
            if (w->state == ShowState::Minimized && w->restoreToMaximized)
                setState(hWnd, ShowState::Maximized, true);
            else
                setState(hWnd, ShowState::Normal, true);
            break;
        case SW_SHOWNORMAL:
        default:
            setState(hWnd, ShowState::Normal, true);
            break;
    }
    return wasVisible;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    UserState& c = userState();
    Window* w = c.windows.find(hWnd);
    if (!w) return FALSE;
    if (!(uFlags & SWP_NOZORDER)) {
        if (hWndInsertAfter == HWND_TOPMOST || hWndInsertAfter == HWND_NOTOPMOST) {
            // The bit has to change before raise, which picks the band by it.
            if (hWndInsertAfter == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else
                w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
            c.windows.raise(hWnd);
        } else if (hWndInsertAfter == HWND_BOTTOM) {
            c.windows.lower(hWnd);
        } else {
            c.windows.raise(hWnd);
        }
        markDirty(*w);
    }
    // Hiding comes before the geometry and showing after it, so a window that is hidden or shown
    // by this call is moved and sized while invisible. The handle is then looked up again, as the
    // window may have gone.
    if (uFlags & SWP_HIDEWINDOW) setVisible(hWnd, false, false);
    w = c.windows.find(hWnd);
    if (!w) return FALSE;

    Rect target = w->outer;
    // Moves by the difference: from left 100 to X 130 is a shift of 30, and the size stays.
    if (!(uFlags & SWP_NOMOVE)) target = target.translated(X - target.left, Y - target.top);
    if (!(uFlags & SWP_NOSIZE)) target = Rect::fromSize(target.topLeft(), {std::max(0, cx), std::max(0, cy)});
    bool frameChanged = uFlags & SWP_FRAMECHANGED;
    if (frameChanged) markDirty(*w);
    // With an unchanged outer rectangle the client can still differ, for instance after
    // SetWindowLong gave the window a style with another frame.
    bool geometry = target != w->outer || (frameChanged && clientFromOuter(*w, target) != w->client);
    // Every frame change is told with WM_SIZE, also where the client keeps
    // its size (a desktop that draws no frames).
    if (geometry || frameChanged) {
        UINT kind = w->state == ShowState::Minimized ? SIZE_MINIMIZED
                    : w->state == ShowState::Maximized ? SIZE_MAXIMIZED
                                                        : SIZE_RESTORED;
        // Neither moved nor sized, the window keeps its normal rectangle
        // (a frame change of one the desktop lays out for now).
        bool keepNormal = (uFlags & SWP_NOMOVE) && (uFlags & SWP_NOSIZE);
        // From here on only the handle is used, not w, which may no longer be valid.
        if (!setOuter(hWnd, target, kind, frameChanged, keepNormal)) return FALSE;
    }
    // Without SWP_SHOWWINDOW, activation needs a visible window and a call that also restacks.
    // SeeThroughRefresh passes SWP_NOACTIVATE both times and so leaves the active window alone.
    if (uFlags & SWP_SHOWWINDOW) setVisible(hWnd, true, !(uFlags & SWP_NOACTIVATE));
    else if (!(uFlags & SWP_NOACTIVATE) && !(uFlags & SWP_HIDEWINDOW) && IsWindowVisible(hWnd) &&
             !(uFlags & SWP_NOZORDER))
        activate(hWnd);
    return TRUE;
}

void GetWindowRect(HWND hWnd, LPRECT lpRect) {
    Window* w = userState().windows.find(hWnd);
    if (w && lpRect) *lpRect = w->outer.toRECT();
}

BOOL GetWindowPlacement(HWND hWnd, LPWINDOWPLACEMENT lpwndpl) {
    Window* w = userState().windows.find(hWnd);
    if (!w || !lpwndpl) return FALSE;
    lpwndpl->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    // Tells the state only: a hidden window in the normal state also reports SW_SHOWNORMAL.
    lpwndpl->showCmd = w->state == ShowState::Minimized   ? SW_SHOWMINIMIZED
                       : w->state == ShowState::Maximized ? SW_SHOWMAXIMIZED
                                                          : SW_SHOWNORMAL;
    // Where the icon and the maximized window stand, (-1, -1) while not so.
    Point icon = w->state == ShowState::Minimized ? w->outer.topLeft() : Point{-1, -1};
    Point max = w->state == ShowState::Maximized ? w->outer.topLeft() : Point{-1, -1};
    lpwndpl->ptMinPosition = POINT{icon.x, icon.y};
    lpwndpl->ptMaxPosition = POINT{max.x, max.y};
    lpwndpl->rcNormalPosition = w->normal.toRECT();
    return TRUE;
}

void GetClientRect(HWND hWnd, LPRECT lpRect) {
    Window* w = userState().windows.find(hWnd);
    // Client coordinates start at the window's own origin, so left and top are 0 and only the size
    // is taken from the screen rectangle.
    if (w && lpRect) *lpRect = RECT{0, 0, w->client.width(), w->client.height()};
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return 0;
    switch (nIndex) {
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        case GWL_ID: return w->id;
        default: return 0;
    }
}

LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return 0;
    LONG old = GetWindowLong(hWnd, nIndex);
    constexpr DWORD kStateBits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;
    switch (nIndex) {
        case GWL_STYLE:
            // The state bits follow the window's state, not the caller.
            w->style = (static_cast<DWORD>(dwNewLong) & ~kStateBits) | (w->style & kStateBits);
            // The client rectangle is not recomputed here; SetWindowPos with SWP_FRAMECHANGED does
            // that for the new style.
            touch();
            break;
        case GWL_EXSTYLE:
            w->exStyle = static_cast<DWORD>(dwNewLong);
            // Moves the window to the top of its band, even if the topmost bit stayed the same.
            userState().windows.restack(hWnd);
            markDirty(*w);
            break;
        case GWL_ID: w->id = dwNewLong; break;
        default: return 0;
    }
    return old;
}

BOOL IsIconic(HWND hWnd) {
    Window* w = userState().windows.find(hWnd);
    return w && w->state == ShowState::Minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd) {
    Window* w = userState().windows.find(hWnd);
    return w && w->state == ShowState::Maximized ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
    Window* w = userState().windows.find(hWnd);
    return w && w->visible ? TRUE : FALSE;
}

HWND GetActiveWindow(void) { return userState().active; }

HWND SetActiveWindow(HWND hWnd) {
    if (!userState().windows.find(hWnd)) return nullptr;
    return activate(hWnd);
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    if (!lpEnumFunc) return FALSE;
    // A copy, because the callback may create, destroy or restack windows and so change the list
    // under the loop. Windows created meanwhile are not visited, and those destroyed are skipped
    // by the lookup.
    std::vector<HWND> snapshot = userState().windows.zOrder();
    for (HWND h : snapshot) {
        if (!userState().windows.find(h)) continue;
        if (!lpEnumFunc(h, lParam)) return FALSE;
    }
    return TRUE;
}
