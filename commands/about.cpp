// The About box (dialog "AboutBox" in ravireda.rc).
#include "../state/appstate.h"
#include "commands.h"

// Only OK (the button or Enter) closes the box; Esc and Close do nothing.
BOOL CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;

    case WM_COMMAND:
        if (wParam == IDOK) {
            EndDialog(hDlg, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// Returns when the box is closed.
void ShowAboutBox(HWND hwnd)
{
    FARPROC lpfnDlg;

    lpfnDlg = MakeProcInstance((FARPROC)(void (*)(void))AboutDlgProc, AppState.hInst);
    DialogBox(AppState.hInst, "AboutBox", hwnd, (DLGPROC)(void (*)(void))lpfnDlg);
    FreeProcInstance(lpfnDlg);
}
