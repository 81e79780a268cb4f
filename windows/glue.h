// The Windows build's own functions: where the program, written for the
// 16-bit platform, would behave differently on Win32 if it called Win32
// directly, compat.h hands its call to one of these. Each does what the
// program relies on, through Win32 itself.
#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <commdlg.h>

// The program's WinMain: compat.h renames the program's own, so that the
// process starts in entry.cpp, which finds out about an earlier copy first.
int WINAPI ProgramWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace winglue {

// ---- Drawing (drawing.cpp) ----
// The 16-bit MoveTo: moves the current position, returns the old one
// packed as x in the low word and y in the high word.
DWORD moveTo(HDC hdc, int x, int y);
// CreatePen and CreateSolidBrush, except that the colour which makes the
// main window see-through (see_through.h) is drawn as its nearest
// neighbour, so that no figure has holes.
HPEN createPen(int style, int width, COLORREF color);
HBRUSH createSolidBrush(COLORREF color);

// ---- Windows (window.cpp) ----
// RegisterClass with the class's procedure behind a shim that gives the
// program the 16-bit form of WM_COMMAND (the command in wParam alone) and
// paints an erased background see-through.
ATOM registerClass(const WNDCLASSA* wc);
// CreateWindowEx where the 16-bit "use the default" x (-32768) asks for the
// default place, and a top-level window is a layered one whose key colour
// shows what lies beneath (see_through.h).
HWND createWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                    HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// GetWindowPlacement in screen coordinates, as on the 16-bit platform:
// Win32 gives the normal rectangle relative to the work area of the
// window's monitor (a taskbar on the left or top moves it).
BOOL getWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
// DialogBox with the dialog procedure behind the same WM_COMMAND shim.
INT_PTR dialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);

// ---- The minimized window (minimized_icon.cpp) ----
// While the main window is minimized, the program paints it on a canvas of
// the icon's size, which becomes the window's icon (its taskbar button's
// picture), shown at most four times a second and only when it changed.
HDC getDC(HWND hwnd);
int releaseDC(HWND hwnd, HDC hdc);
HDC beginPaint(HWND hwnd, LPPAINTSTRUCT ps);
BOOL endPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Minimized, the eyes look from the middle of the window's restored place.
BOOL screenToClient(HWND hwnd, LPPOINT pt);
// The client size the program is told of when the window is minimized:
// the icon's, as the 16-bit platform's minimized window had.
LPARAM minimizedClientSize();
// For the class's shim: the canvas's own timer (true: handled), and the
// window back from the taskbar.
// The minimized frameless window's caption on a desktop without a taskbar
// is drawn here too (its WM_NCPAINT), with the eyes as its icon.
bool minimizedIconMessage(HWND hwnd, UINT message, WPARAM wParam);
// The window's activation changed (after WM_NCACTIVATE): that caption
// drawn again in its new colours.
void minimizedCaptionActivated(HWND hwnd);
// That caption is the window's caption for the mouse too: a double-click
// restores the window, as on any minimized window's caption.
bool minimizedCaptionHit(HWND hwnd);
void minimizedIconRestored(HWND hwnd);

// ---- The move by a press (press_move.cpp) ----
// For the class's shim: the program's move on a press (SC_MOVE by the
// client area) waits until the pointer moves with the left button down,
// and does not start when the release comes first; true when the message
// was the move's own. programProc is the program's window procedure.
bool pressMoveMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, WNDPROC programProc);
// A press on the window waits to become a move: the button is the
// window's, and the left eye does not wink for it.
bool pressMoveWaiting();

// ---- Input (input.cpp) ----
// GetKeyState that sees a mouse button held anywhere on the screen, not
// only over the program's own windows: 0xFF80 while it is down, with the
// toggle bit of the program's own key state.
SHORT getKeyState(int virtualKey);
// A button release may have gone where Wine does not hear it (a menu or a
// dialog ended, or the window changed under the pointer, while a button
// was down): the buttons read as up until the next press or release heard.
void buttonReleaseMayBeLost();
// A press or release was heard (by the idle loop's mouse hook, or as a
// message of the program's window).
void mouseButtonHeard();

// ---- The idle loop (idle_wait.cpp) ----
// PeekMessage that, having found the queue empty, waits the next time it
// finds it empty again with nothing changed since, until a message comes
// or the pointer or the left button changes.
BOOL peekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// PostQuitMessage, kept by the idle loop's wait as well, which hands the
// quit message over once nothing else is queued.
void postQuitMessage(int exitCode);

// ---- Settings (settings.cpp) ----
// The private-profile calls; a file named without a folder is the one in
// the user's application-data folder, not in the Windows directory.
UINT getPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR file);
DWORD getPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR file);
BOOL writePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// ---- The colour dialog (drawing.cpp) ----
// ChooseColor with the request's size set to the Win32 record's: the
// 16-bit record is smaller, and Win32 refuses a request of the wrong size.
BOOL chooseColor(LPCHOOSECOLORA request);

}  // namespace winglue
