// Rectangle arithmetic.
#include "core/geometry.h"
#include "windows.h"

using plat::Rect;

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    Rect r = Rect::fromRECT(*a).intersected(Rect::fromRECT(*b));
    *dst = r.toRECT();
    return r.empty() ? FALSE : TRUE;
}

BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    Rect r = Rect::fromRECT(*a).united(Rect::fromRECT(*b));
    *dst = r.toRECT();
    return r.empty() ? FALSE : TRUE;
}

void SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (r) *r = RECT{left, top, right, bottom};
}

void SetRectEmpty(LPRECT r) {
    if (r) *r = RECT{0, 0, 0, 0};
}

BOOL IsRectEmpty(LPCRECT r) { return !r || Rect::fromRECT(*r).empty() ? TRUE : FALSE; }

void OffsetRect(LPRECT r, int dx, int dy) {
    if (r) *r = Rect::fromRECT(*r).translated(dx, dy).toRECT();
}

BOOL PtInRect(LPCRECT r, POINT pt) { return r && Rect::fromRECT(*r).contains({pt.x, pt.y}) ? TRUE : FALSE; }

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom
               ? TRUE
               : FALSE;
}
