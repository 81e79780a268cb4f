// The program's global state, one record for the whole run.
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

#define APP_NAME "Ravireda"
#define APP_CLASS "Ravireda"

// The class's window procedure, registered as WNDPROC (wndproc.cpp).
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The see-through repaint that comes before every paint (seethrough.cpp).
void SeeThroughRefresh(HWND hwnd);
BOOL CALLBACK ENUMWINDOWSPROC(HWND hwnd, LPARAM lParam);
