// The main window's procedure: each message handled here calls one helper.
#include "../commands/commands.h"
#include "../eyes/eyes.h"
#include "../state/appstate.h"
#include "../state/settings.h"
#include "shell.h"

#define SC_DRAGMOVE (SC_MOVE + HTCAPTION)  // 0xF012: move by the client area

// WM_CREATE arrives while CreateWindowEx is still running, so AppState.hwndMain is still NULL here
// and hwnd must be used.
static void OnCreate(HWND hwnd)
{
    ResetWink();
    LoadPopupMenu();
    SetActiveWindow(hwnd);
}

// Where the window is, for the settings file: a maximized window's own
// rectangle, else the normal one, which the user chose: a layout the
// desktop gives the window for now (a tile, a clamp) leaves it as it was.
static void GetSavedRect(HWND hwnd, LPRECT lprc)
{
    WINDOWPLACEMENT wp;

    wp.length = sizeof(wp);
    if (!IsZoomed(hwnd) && GetWindowPlacement(hwnd, &wp))
        *lprc = wp.rcNormalPosition;
    else
        GetWindowRect(hwnd, lprc);
}

static void OnMove(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    RECT rc;

    if (!IsIconic(hwnd)) {
        GetSavedRect(hwnd, &rc);
        WriteSetting(SET_XPOS, rc.left);
        WriteSetting(SET_YPOS, rc.top);
    }
    SendMessage(hwnd, WM_PAINT, wParam, lParam);
}

static void OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    RECT rc;
    int nType;

    cxClient = LOWORD(lParam);
    cyClient = HIWORD(lParam);

    nType = AppState.fFramed ? 0 : TYPE_FRAMELESS;
    if (wParam == SIZE_MINIMIZED) {
        InvalidateRect(hwnd, NULL, TRUE);
        nType += TYPE_MINIMIZED;
    } else if (wParam == SIZE_MAXIMIZED) {
        InvalidateRect(hwnd, NULL, TRUE);
        nType += TYPE_MAXIMIZED;
    } else {
        GetSavedRect(hwnd, &rc);
        WriteSetting(SET_WIDTH, rc.right - rc.left);
        WriteSetting(SET_HEIGHT, rc.bottom - rc.top);
    }
    WriteSetting(SET_TYPE, nType);

    EyeLayout();
    // The eyes are repainted before WM_SIZE returns.
    SendMessage(hwnd, WM_PAINT, wParam, lParam);
}

static void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC hdc;

    // Must precede BeginPaint: showing the window again invalidates it, and BeginPaint validates
    // it. In the reverse order it would stay invalid and bring another WM_PAINT.
    SeeThroughRefresh(hwnd);

    hdc = BeginPaint(hwnd, &ps);
    PaintEye(EYE_LEFT, hdc);
    PaintEye(EYE_RIGHT, hdc);
    EndPaint(hwnd, &ps);
}

static void OnGetMinMaxInfo(LPARAM lParam)
{
    LPMINMAXINFO lpmmi = (LPMINMAXINFO)lParam;

    lpmmi->ptMinTrackSize.x = 10;
    lpmmi->ptMinTrackSize.y = 10;
}

// Has DefWindowProc run the system's move loop as if the caption were held, so a window without
// one can be dragged too. SendMessage returns when the drag has ended.
static void OnLButtonDown(HWND hwnd)
{
    // A maximized window stays where it is.
    if (!IsZoomed(hwnd))
        SendMessage(hwnd, WM_SYSCOMMAND, SC_DRAGMOVE, 0);
}

// The context menu's commands; wParam is the command number.
static LRESULT OnCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case IDM_ABOUT:
        ShowAboutBox(hwnd);
        return 0;

    case IDM_CLEAR:
        // The menu does not toggle a minimized window; the double-click does.
        if (!IsIconic(hwnd))
            ToggleFrame(hwnd);
        return 0;

    case IDM_EXIT:
        // Posted, so this command finishes first. DefWindowProc answers WM_CLOSE by destroying the
        // window, and WM_DESTROY then posts the WM_QUIT that ends WinMain's loop.
        PostMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;

    case IDM_SIROME:
    case IDM_KUROME:
    case IDM_WAKU:
    case IDM_WINK:
        ChooseEyeColor(wParam);
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The window procedure of the "Ravireda" class, exported as WNDPROC.
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        OnCreate(hwnd);
        return 0;

    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;

    case WM_MOVE:
        OnMove(hwnd, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);

    case WM_SIZE:
        OnSize(hwnd, wParam, lParam);
        return 0;

    case WM_PAINT:
        OnPaint(hwnd);
        return 0;

    case WM_ERASEBKGND:
        // Nothing is painted; the background counts as erased.
        return 1;

    case WM_GETMINMAXINFO:
        OnGetMinMaxInfo(lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);

    case WM_LBUTTONDOWN:
        OnLButtonDown(hwnd);
        return 0;

    case WM_RBUTTONDOWN:
        TrackContextMenu(hwnd, lParam);
        return 0;

    // Arrives only because the class has CS_DBLCLKS; the pair's first press has already gone
    // through OnLButtonDown.
    case WM_LBUTTONDBLCLK:
        ToggleFrame(hwnd);
        return 0;

    case WM_COMMAND:
        return OnCommand(hwnd, message, wParam, lParam);

    case WM_PALETTECHANGED:
        SendMessage(hwnd, WM_PAINT, wParam, lParam);
        return 0;

    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
