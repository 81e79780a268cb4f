// KERNEL's procedure instances and string calls. A flat address space
// needs no instance thunks: the procedure is its own instance.
#include <cstring>

#include "win/kernel.h"

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE) { return lpProc; }

void FreeProcInstance(FARPROC) {}

int lstrlen(LPCSTR lpString) { return lpString ? static_cast<int>(std::strlen(lpString)) : 0; }

LPSTR lstrcpy(LPSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return nullptr;
    return std::strcpy(lpString1, lpString2);
}

// Byte by byte, ASCII letters without regard to case; a null string sorts
// before every other string, even the empty one.
int lstrcmpi(LPCSTR lpString1, LPCSTR lpString2) {
    if (!lpString1 || !lpString2) return (lpString1 ? 1 : 0) - (lpString2 ? 1 : 0);
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    for (;; ++lpString1, ++lpString2) {
        int a = lower(static_cast<unsigned char>(*lpString1));
        int b = lower(static_cast<unsigned char>(*lpString2));
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}
