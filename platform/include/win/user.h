// USER: window classes, windows, messages, input, menus, dialogs, text.
#pragma once

#include <cstdarg>

#include "win/types.h"

// ---- Messages -------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
// The wParam carries one of the SIZE_ kinds and lParam packs the new client width and height.
// LOWORD and HIWORD give unsigned 16-bit values, so 65536 would read back as 0.
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
// Comes after WM_DESTROY in the Windows order, which makes it the place to free data tied to the
// window: child windows and late messages may still need that data during WM_DESTROY.
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
// The non-client mouse codes run parallel to the client ones, 0x0160 lower: 0x00A1 + 0x0160 =
// 0x0201, WM_LBUTTONDOWN. Their wParam is a hit-test code, not the MK_ key state, and their
// position is in screen coordinates.
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
// Each WM_SYS key code is its plain counterpart plus 4, as in 0x0100 + 4 = 0x0104.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
// The position in lParam is two signed 16-bit halves. LOWORD returns an unsigned WORD, so x = -5
// comes out as 65531 until it is cast to short; negative values occur when the mouse is captured
// outside the client area.
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_PALETTECHANGED 0x0311
// Private messages are numbered upward from here. The codes listed above stay below it, the
// highest being 0x0311, so WM_USER + n cannot collide with them.
#define WM_USER 0x0400

// ---- Window styles --------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, exactly WS_BORDER | WS_DLGFRAME. A nonzero (style & WS_CAPTION) is also true for a
// window with just a border; to detect a title bar, compare the masked value with WS_CAPTION
// itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The meaning depends on the
// window: group and tab stop for a control in a dialog, caption buttons for a framed window.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Adds up to 0x00CF0000. WS_OVERLAPPED contributes no bit, so an overlapped window is recognized
// by the absence of WS_POPUP and WS_CHILD.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L

// Dialog template styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

// Control styles used by dialog templates.
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
// The SS_ values are numbers, not flags: 3 is also SS_CENTER | SS_RIGHT, so compare the whole type
// field instead of testing single bits.
#define SS_ICON 0x03L

// ---- Class styles ---------------------------------------------------------
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
// Without this class style a second quick click arrives as another button-down message, and the
// window procedure gets no WM_LBUTTONDBLCLK.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

// ---- ShowWindow -----------------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
// The same number as SW_SHOWNORMAL, just as SW_MAXIMIZE equals SW_SHOWMAXIMIZED. A switch that
// lists both names of a pair does not compile, because the case labels repeat.
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// ---- SetWindowPos ---------------------------------------------------------
#define SWP_NOSIZE 0x0001
// Most of these flags switch something off, so passing 0 asks for a move, a resize and a change of
// stacking order together. To change the order alone, pass SWP_NOSIZE | SWP_NOMOVE, which is
// 0x0003.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200

// These four are markers for the hWndInsertAfter argument, not windows, and must not be
// dereferenced. HWND_TOP is the null handle, so a null there means "to the top" unless
// SWP_NOZORDER is set.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)

// ---- WM_SIZE kinds --------------------------------------------------------
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4
#define SIZENORMAL SIZE_RESTORED
#define SIZEICONIC SIZE_MINIMIZED
#define SIZEFULLSCREEN SIZE_MAXIMIZED

// ---- System commands ------------------------------------------------------
#define SC_SIZE 0xF000
// The SC_ codes leave the low four bits clear because Windows uses them internally in
// WM_SYSCOMMAND. Mask wParam before comparing: 0xF012 & 0xFFF0 gives 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// ---- Hit-test codes -------------------------------------------------------
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTSIZE 4
#define HTGROWBOX HTSIZE
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// From here to HTBOTTOMRIGHT the codes are consecutive, 10 to 17, so one range test covers the
// eight sizing edges and corners. Renumbering would break such a test.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

// ---- Message boxes --------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
// The button set is a number in the low four bits. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
// 0x0124: this mask yields 4, MB_ICONMASK yields 0x0020, and 0x0100 remains for the default
// button.
#define MB_TYPEMASK 0x000F
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
// Icons are also numbers within their field: MB_ICONEXCLAMATION, 0x0030, contains the bits of both
// MB_ICONHAND and MB_ICONQUESTION. Mask first, then compare for equality.
#define MB_ICONMASK 0x00F0
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// ---- Virtual keys ---------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28

// Mouse-message key state in wParam.
#define MK_LBUTTON 0x0001
// MK_ values are bits to be tested with &, whereas VK_ values are key numbers. The two sets
// overlap without matching: MK_SHIFT is 4, which as a virtual key is VK_MBUTTON.
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// ---- System metrics -------------------------------------------------------
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_MOUSEPRESENT 19
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
// One past the highest possible index, not a count of the names above, which leave gaps such as 9,
// 10 and 18. A table indexed by SM_ value needs 44 entries and a defined answer for the gaps.
#define SM_CMETRICS 44

// ---- GetWindowLong --------------------------------------------------------
#define GWL_WNDPROC (-4)
// The built-in slots have negative indexes, which leaves zero and up for offsets into the extra
// bytes a class requests through cbWndExtra.
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

// ---- Window creation ------------------------------------------------------
// A 16-bit program passes 0x8000; both that and its sign-extended form
// (-32768) ask the desktop to choose the position.
#define CW_USEDEFAULT ((int)0x8000)

// ---- PeekMessage ----------------------------------------------------------
#define PM_NOREMOVE 0x0000
// PM_NOREMOVE is zero, so this bit alone decides whether the message leaves the queue.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// ---- Menus ----------------------------------------------------------------
#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
// MF_STRING and MF_ENABLED are both zero and cannot be tested with &. An item is enabled when
// neither this bit nor MF_DISABLED is set.
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_SEPARATOR 0x0800

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008

// ---- Structures -----------------------------------------------------------
typedef struct tagMSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Subtract two times as DWORDs instead of comparing them: the difference survives wraparound,
    // as 5 - 0xFFFFFFFB gives 10.
    DWORD time;
    POINT pt;
} MSG, *LPMSG;

typedef struct tagWNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    // May be a MAKEINTRESOURCE number instead of a string. Check IS_INTRESOURCE before reading
    // characters through it, since such a pointer is just a value below 0x10000.
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS;

typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

// Where a window is shown and where it goes back to: rcNormalPosition is
// the outer rectangle of its normal state, the one the user chose, whether
// it is minimized, maximized or laid out by the desktop for now.
#define WPF_RESTORETOMAXIMIZED 0x0002
typedef struct tagWINDOWPLACEMENT {
    // The caller sets this to sizeof(WINDOWPLACEMENT) before calling GetWindowPlacement, following
    // the Windows convention.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

typedef struct tagCREATESTRUCT {
    // Carries the lpParam given to CreateWindowEx, so a window procedure can pick up its object
    // while handling WM_NCCREATE or WM_CREATE, whose lParam points to this structure.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height precedes width and y precedes x, the reverse of CreateWindowEx's parameters. All four
    // are int, so a positional initializer in the wrong order compiles without complaint.
    int cy;
    int cx;
    int y;
    int x;
    // Signed, while CreateWindowEx takes the style as a DWORD. WS_POPUP sets the top bit and makes
    // this negative, so test styles with & and not with < or >.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

// ---- The program's entry --------------------------------------------------
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

// ---- Classes and windows --------------------------------------------------
BOOL RegisterClass(const WNDCLASS* lpWndClass);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
// A function-like macro that supplies 0 for the extended style. It rewrites any call spelled
// CreateWindow(...), member functions included, and has no address to take.
#define CreateWindow(cls, name, style, x, y, w, h, parent, menu, inst, param) \
    CreateWindowEx(0, cls, name, style, x, y, w, h, parent, menu, inst, param)
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
LRESULT DefWindowProc(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

BOOL ShowWindow(HWND hWnd, int nCmdShow);
void UpdateWindow(HWND hWnd);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
void GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetWindowPlacement(HWND hWnd, LPWINDOWPLACEMENT lpwndpl);
void GetClientRect(HWND hWnd, LPRECT lpRect);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND hWnd);
// Enumeration continues while the callback returns nonzero. The lParam is handed through to it and
// is pointer-sized, so it can hold the address of the caller's result.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);

// ---- Rectangles -----------------------------------------------------------
BOOL IntersectRect(LPRECT lprcDst, LPCRECT lprcSrc1, LPCRECT lprcSrc2);

// ---- Painting -------------------------------------------------------------
void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
void ValidateRect(HWND hWnd, LPCRECT lpRect);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Pair each call with EndPaint, passing the same PAINTSTRUCT. BeginPaint also validates the update
// region; a WM_PAINT handler that skips it keeps receiving WM_PAINT.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// ---- Messages -------------------------------------------------------------
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Returns zero for WM_QUIT, which is what ends a message loop; PostQuitMessage's exit code is then
// in the message's wParam.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, unlike SendMessage. An address passed in lParam must
// therefore outlive the caller's stack frame.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

// ---- Input ----------------------------------------------------------------
void GetCursorPos(LPPOINT lpPoint);
// Converts in place: the point passed in is overwritten, so keep a copy if the screen position is
// needed later.
void ScreenToClient(HWND hWnd, LPPOINT lpPoint);
void ClientToScreen(HWND hWnd, LPPOINT lpPoint);
int GetKeyState(int nVirtKey);
int GetSystemMetrics(int nIndex);

// ---- Resources ------------------------------------------------------------
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU GetSubMenu(HMENU hMenu, int nPos);
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, LPCRECT prcRect);

// ---- Dialogs and message boxes --------------------------------------------
int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc);
// The nResult given here becomes the return value of the DialogBox call that is running the
// dialog.
void EndDialog(HWND hDlg, int nResult);
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
void MessageBeep(UINT uType);

// ---- Text -----------------------------------------------------------------
// Formats at most 1024 characters (the terminating zero not counted) into
// lpOut, which must hold 1025 bytes or more than the result; never writes
// beyond that limit.
int wsprintf(LPSTR lpOut, LPCSTR lpFmt, ...);
// The caller still owns arglist: its value is indeterminate once arguments have been read from it,
// so call va_end and start afresh before reusing it.
int wvsprintf(LPSTR lpOut, LPCSTR lpFmt, std::va_list arglist);
// Takes a const pointer but returns a writable one into the same string, so the result must not be
// written through when the text is a literal.
LPSTR AnsiNext(LPCSTR lpCurrentChar);
LPSTR AnsiPrev(LPCSTR lpStart, LPCSTR lpCurrentChar);
