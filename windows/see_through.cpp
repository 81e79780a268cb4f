// The see-through main window: a layered window keyed on one colour.
#include "see_through.h"

namespace winglue {

void makeSeeThrough(HWND hwnd) { SetLayeredWindowAttributes(hwnd, kSeeThroughKey, 0, LWA_COLORKEY); }

void eraseSeeThrough(HWND hwnd, HDC hdc) {
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH key = CreateSolidBrush(kSeeThroughKey);
    FillRect(hdc, &client, key);
    DeleteObject(key);
}

}  // namespace winglue
