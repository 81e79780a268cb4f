// The program's global state, one record for the whole run, shared by the
// shell and the commands.
#pragma once

#include "windows.h"

typedef struct tagAPPSTATE {
    HINSTANCE hInst;         // the program's instance
    HWND hwndMain;           // the main window, once CreateWindowEx returned
    HMENU hPopupMenu;        // the context menu
    BOOL fFramed;            // caption and sizing frame (1) or bare popup (0)
    UINT fTopmost;           // the TOPMOST setting as read
    DWORD dwFramelessStyle;  // the style of the frameless window
} APPSTATE;

extern APPSTATE AppState;
