// Included before anything else in every file of the program when it is
// built for Windows: Win32's own headers, then the few names whose 16-bit
// meaning differs from Win32's, handed to the Windows build's functions
// (glue.h). The program's files stay as they are.
#pragma once

#include "glue.h"

// Entry: the process starts in entry.cpp.
#define WinMain ProgramWinMain

// Gone from Win32.
#define MoveTo winglue::moveTo

// Callback addresses need no procedure instance on Win32.
#undef FreeProcInstance
#define FreeProcInstance(lpProc) ((void)(lpProc))

#undef RegisterClass
#define RegisterClass winglue::registerClass
#undef CreateWindowEx
#define CreateWindowEx winglue::createWindowEx
#define GetWindowPlacement winglue::getWindowPlacement
#undef DialogBox
#define DialogBox winglue::dialogBox
#undef PeekMessage
#define PeekMessage winglue::peekMessage
#define PostQuitMessage winglue::postQuitMessage
#define GetKeyState winglue::getKeyState
#define CreatePen winglue::createPen
#define CreateSolidBrush winglue::createSolidBrush
// The minimized window paints its taskbar button's icon.
#define GetDC winglue::getDC
#define ReleaseDC winglue::releaseDC
#define BeginPaint winglue::beginPaint
#define EndPaint winglue::endPaint
#define ScreenToClient winglue::screenToClient
#undef ChooseColor
#define ChooseColor winglue::chooseColor
#undef GetPrivateProfileInt
#define GetPrivateProfileInt winglue::getPrivateProfileInt
#undef GetPrivateProfileString
#define GetPrivateProfileString winglue::getPrivateProfileString
#undef WritePrivateProfileString
#define WritePrivateProfileString winglue::writePrivateProfileString
