// The program's entry: one copy only, the window class, the settings, the
// main window and the idle loop that moves the eyes whenever the queue is
// empty.
#include "../eyes/eyes.h"
#include "../state/appstate.h"
#include "../state/settings.h"
#include "shell.h"

static int AlreadyRunning(void)
{
    char szText[64];

    wsprintf(szText, "%s already running!!", (LPCSTR)APP_NAME);
    MessageBeep(0);
    MessageBox(NULL, szText, APP_NAME, MB_TASKMODAL | MB_ICONSTOP);
    return 0;
}

static BOOL RegisterMainClass(void)
{
    WNDCLASS wc;

    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = MainWndProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = AppState.hInst;
    wc.hIcon = NULL;  // a minimized window keeps painting its eyes
    wc.hCursor = LoadCursor(AppState.hInst, "VUDEDO");
    wc.hbrBackground = NULL;  // nothing of the window's own outside the eyes
    wc.lpszMenuName = NULL;
    wc.lpszClassName = APP_CLASS;
    return RegisterClass(&wc);
}

// The main window as the settings left it: its place and size, the eye
// colours, framed or not, kept on top or not; *pnShow is how to show it
// (minimized or maximized as it was left, else nCmdShow).
static HWND CreateMainWindow(int nCmdShow, int* pnShow)
{
    int xPos, yPos, nWidth, nHeight, x;
    UINT wType;
    DWORD dwStyle, dwExStyle;

    AppState.fTopmost = (UINT)ReadSetting(SET_TOPMOST);
    xPos = ReadSetting(SET_XPOS);
    yPos = ReadSetting(SET_YPOS);
    nWidth = ReadSetting(SET_WIDTH);
    nHeight = ReadSetting(SET_HEIGHT);

    // A window that would reach past the right or bottom edge is placed by
    // the desktop; one off the left or top edge stays where it was.
    if ((short)GetSystemMetrics(SM_CXSCREEN) < (short)(xPos + nWidth) ||
        (short)GetSystemMetrics(SM_CYSCREEN) < (short)(yPos + nHeight))
        x = CW_USEDEFAULT;
    else
        x = xPos;

    colSirome = ReadColorSetting(SET_SIROME);
    colKurome = ReadColorSetting(SET_KUROME);
    colWaku = ReadColorSetting(SET_WAKU);
    colWink = ReadColorSetting(SET_WINK);

    wType = (UINT)ReadSetting(SET_TYPE);
    *pnShow = nCmdShow;
    if (wType & TYPE_MINIMIZED)
        *pnShow = SW_MINIMIZE;
    if (wType & TYPE_MAXIMIZED)
        *pnShow = SW_SHOWMAXIMIZED;
    dwStyle = WS_OVERLAPPEDWINDOW;
    AppState.fFramed = TRUE;
    if (wType & TYPE_FRAMELESS) {
        dwStyle = AppState.dwFramelessStyle;
        AppState.fFramed = FALSE;
    }

    dwExStyle = AppState.fTopmost ? WS_EX_TOPMOST : 0;

    return CreateWindowEx(dwExStyle, APP_CLASS, APP_NAME, dwStyle, x, yPos, nWidth, nHeight, NULL, NULL,
                          AppState.hInst, NULL);
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    MSG msg;
    int nShow;

    (void)lpCmdLine;
    AppState.hInst = hInstance;

    if (hPrevInstance != NULL)
        return AlreadyRunning();

    if (!RegisterMainClass())
        return 0;

    AppState.hwndMain = CreateMainWindow(nCmdShow, &nShow);

    ShowWindow(AppState.hwndMain, nShow);
    UpdateWindow(AppState.hwndMain);

    for (;;) {
        if (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return (int)msg.wParam;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        } else {
            EyeTick(AppState.hwndMain);
        }
    }
}
