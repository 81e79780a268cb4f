// The shell's names and callbacks: the window class, its procedure and the
// see-through repaint.
#pragma once

#include "windows.h"

#define APP_NAME "Ravireda"
#define APP_CLASS "Ravireda"

// The class's window procedure, registered as WNDPROC (wndproc.cpp).
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The see-through repaint that comes before every paint (seethrough.cpp).
void SeeThroughRefresh(HWND hwnd);
BOOL CALLBACK ENUMWINDOWSPROC(HWND hwnd, LPARAM lParam);
