// The context menu: loaded once when the main window is created and kept
// for the whole run; the right button opens it at the pointer.
#include "../state/appstate.h"
#include "commands.h"

// The menu resource holds one top-level item ("IDE_DUMMY") whose submenu
// is the context menu.
void LoadPopupMenu(void)
{
    HMENU hMenu;

    hMenu = LoadMenu(AppState.hInst, "PopupMenu");
    AppState.hPopupMenu = GetSubMenu(hMenu, 0);
}

// lParam holds the click point in client coordinates. A chosen item
// arrives afterwards as WM_COMMAND.
void TrackContextMenu(HWND hwnd, LPARAM lParam)
{
    POINT pt;

    pt.x = (short)LOWORD(lParam);
    pt.y = (short)HIWORD(lParam);
    ClientToScreen(hwnd, &pt);
    TrackPopupMenu(AppState.hPopupMenu, 0, pt.x, pt.y, 0, hwnd, NULL);
}
