// The drawing calls that differ from the 16-bit platform's.
#include "glue.h"
#include "see_through.h"

namespace winglue {

DWORD moveTo(HDC hdc, int x, int y) {
    POINT old{};
    MoveToEx(hdc, x, y, &old);
    return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

HPEN createPen(int style, int width, COLORREF color) { return CreatePen(style, width, drawnColor(color)); }

HBRUSH createSolidBrush(COLORREF color) { return CreateSolidBrush(drawnColor(color)); }

}  // namespace winglue
