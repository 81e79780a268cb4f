// Rectangle arithmetic.
#include "geometry/geometry.h"
#include "windows.h"

using plat::Rect;

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    // The result is worked out in full before dst is written, so dst may be a or b itself.
    Rect r = Rect::fromRECT(*a).intersected(Rect::fromRECT(*b));
    *dst = r.toRECT();
    return r.empty() ? FALSE : TRUE;
}
