// Switching between the framed window and the bare frameless one at the
// same outer rectangle.
#include "../state/appstate.h"
#include "commands.h"

// Caption, system menu, sizing frame, minimize and maximize boxes.
#define FRAME_STYLE_BITS 0x00CF0000L

// The eyes are laid out anew and TYPE written by the WM_SIZE that the
// frame change brings.
void ToggleFrame(HWND hwnd)
{
    DWORD dwStyle;

    dwStyle = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
    if (AppState.fFramed) {
        dwStyle &= ~(DWORD)FRAME_STYLE_BITS;
        dwStyle |= AppState.dwFramelessStyle;
        SetWindowLong(hwnd, GWL_STYLE, (LONG)dwStyle);
        AppState.fFramed = FALSE;
    } else {
        dwStyle &= ~AppState.dwFramelessStyle;
        dwStyle |= FRAME_STYLE_BITS;
        SetWindowLong(hwnd, GWL_STYLE, (LONG)dwStyle);
        AppState.fFramed = TRUE;
    }
    SetWindowPos(hwnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
}
