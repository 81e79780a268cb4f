// The window paints nothing outside the eyes. Before each paint it is
// hidden for a moment and shown again, so that what lies beneath redraws
// the area around the eyes.
#include "../state/appstate.h"
#include "shell.h"

// Has every visible top-level window that overlaps the main window paint
// its invalid part at once. lParam holds the address of the main window's
// handle. Exported as ENUMWINDOWSPROC.
BOOL CALLBACK ENUMWINDOWSPROC(HWND hwnd, LPARAM lParam)
{
    HWND hwndMain = *(HWND*)lParam;
    RECT rcMain, rcOther, rcOverlap;

    GetWindowRect(hwndMain, &rcMain);
    GetWindowRect(hwnd, &rcOther);
    if (IsWindowVisible(hwnd) && IntersectRect(&rcOverlap, &rcMain, &rcOther))
        UpdateWindow(hwnd);
    return TRUE;
}

void SeeThroughRefresh(HWND hwnd)
{
    if (GetActiveWindow() == hwnd) {
        FARPROC lpfnEnum;

        ShowWindow(hwnd, SW_HIDE);
        // Hiding handed the activation to another window: take it back.
        SetActiveWindow(hwnd);
        lpfnEnum = MakeProcInstance((FARPROC)(void (*)(void))ENUMWINDOWSPROC, AppState.hInst);
        EnumWindows((WNDENUMPROC)(void (*)(void))lpfnEnum, (LPARAM)&hwnd);
        FreeProcInstance(lpfnEnum);
        ShowWindow(hwnd, SW_SHOW);
    } else {
        // Another program's window is active: hide and show without
        // activating, keeping the place in the stacking order.
        SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
}
