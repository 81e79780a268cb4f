// Message boxes and the bell. (Dialog boxes from templates come with the
// About box.)
#include "user/user_core.h"

using namespace plat;
using namespace plat::user;

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    ++core().modalDepth;
    int answer = backend().messageBox(hWnd, lpText ? lpText : "", lpCaption ? lpCaption : "Error", uType);
    --core().modalDepth;
    touch();
    return answer;
}

void MessageBeep(UINT uType) { backend().beep(uType); }

int DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }

void EndDialog(HWND, int) {}

HWND GetDlgItem(HWND, int) { return nullptr; }
