// The context menu and its commands: the frame toggle, the About box, Exit
// and the choice of the four eye colours.
#pragma once

#include "windows.h"

// Command numbers of the context menu (menu "PopupMenu" in ravireda.rc).
#define IDM_ABOUT 1     // "About...(&A)"
#define IDM_CLEAR 2     // "Clear (&L)": frame toggle
#define IDM_EXIT 4      // "Exit      (&X)"
#define IDM_SIROME 5    // "Iris (&I)"
#define IDM_KUROME 6    // "Pupil (&P)"
#define IDM_WAKU 7      // "Eyes Boundary (&E)"
#define IDM_WINK 8      // "Closed Eyes (&C)"

// menu.cpp
void LoadPopupMenu(void);
void TrackContextMenu(HWND hwnd, LPARAM lParam);

// frame.cpp
void ToggleFrame(HWND hwnd);

// about.cpp
BOOL CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void ShowAboutBox(HWND hwnd);

// color.cpp
#define NUM_CUSTOM_COLORS 16
extern COLORREF rgbCustom[NUM_CUSTOM_COLORS];
extern CHOOSECOLOR ccRequest;
void ChooseEyeColor(WPARAM wCommand);
