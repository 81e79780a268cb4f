// The two figures of an eye: open (rim, eyeball, pupil) and closed (a
// greater-than or less-than sign crossed by a stroke). Every pen and brush
// is made for one figure, selected, used, deselected and deleted.
#include "eyes.h"

// A filled ellipse with a one-pixel pen and a brush of the same colour.
void DrawFilledEllipse(HDC hdc, const RECT* lprc, COLORREF col)
{
    HPEN hPen = CreatePen(PS_SOLID, 1, col);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);
    HBRUSH hBrush = CreateSolidBrush(col);
    HGDIOBJ hOldBrush = SelectObject(hdc, hBrush);

    Ellipse(hdc, lprc->left, lprc->top, lprc->right, lprc->bottom);

    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
    SelectObject(hdc, hOldBrush);
    DeleteObject(hBrush);
}

static void DrawOpenEye(int i, HDC hdc)
{
    EYE* pEye = &aEye[i];

    DrawFilledEllipse(hdc, &pEye->rcWaku, colWaku);
    DrawFilledEllipse(hdc, &pEye->rcSirome, colSirome);
    if (pEye->fKuromeDrawn)
        DrawFilledEllipse(hdc, &pEye->rcKuromeDrawn, colKurome);
}

static void DrawClosedEye(int i, HDC hdc)
{
    EYE* pEye = &aEye[i];
    int xA, xB;
    // The stroke width is the rim's top margin, the same for both eyes.
    HPEN hPen = CreatePen(PS_SOLID, aEye[EYE_LEFT].rcWaku.top, colWink);
    HGDIOBJ hOldPen = SelectObject(hdc, hPen);

    MoveTo(hdc, pEye->rcSirome.left, pEye->ptCenter.y);
    LineTo(hdc, pEye->rcSirome.right, pEye->ptCenter.y);

    if (i == EYE_LEFT) {
        xA = pEye->rcWaku.left;
        xB = pEye->ptCenter.x;
    } else {
        xA = pEye->ptCenter.x;
        xB = pEye->rcWaku.right;
    }

    Arc(hdc, pEye->rcWaku.left, pEye->rcWaku.top, pEye->rcWaku.right, pEye->ptCenter.y,
        xA, pEye->ptCenter.y, xB, pEye->ptCenter.y);
    Arc(hdc, pEye->rcWaku.left, pEye->ptCenter.y, pEye->rcWaku.right, pEye->rcWaku.bottom,
        xB, pEye->ptCenter.y, xA, pEye->ptCenter.y);

    SelectObject(hdc, hOldPen);
    DeleteObject(hPen);
}

void PaintEye(int i, HDC hdc)
{
    if (!aEye[i].fReady)
        return;
    if (aEye[i].fClosed)
        DrawClosedEye(i, hdc);
    else
        DrawOpenEye(i, hdc);
}
