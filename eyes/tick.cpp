// The idle tick: the pupils follow the cursor, and the left eye closes
// while the wink key is held. Only what changed is drawn; an eye that
// opens or closes is invalidated for a full repaint.
#include <math.h>

#include "eyes.h"

static BOOL SameRect(const RECT* lprc1, const RECT* lprc2)
{
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}

void EyeTick(HWND hwnd)
{
    POINT pt;
    HDC hdc;
    int m;

    GetCursorPos(&pt);
    ScreenToClient(hwnd, &pt);
    hdc = GetDC(hwnd);
    m = PupilHalfSize();

    for (int i = 0; i < NUM_EYES; i++) {
        EYE* pEye = &aEye[i];
        int dx, dy, px, py;
        double dist;

        aEye[EYE_LEFT].fClosed = (GetKeyState(WINK_KEY) & 0x80) ? TRUE : FALSE;

        dx = pt.x - pEye->ptCenter.x;
        dy = pt.y - pEye->ptCenter.y;
        dist = sqrt((double)dx * dx + (double)dy * dy);
        pEye->dScale = pEye->nReach / (dist + EPSILON_DIST);
        // The centre is added before truncating.
        px = (int)(dx * pEye->dScale + pEye->ptCenter.x);
        py = (int)(dy * pEye->dScale + pEye->ptCenter.y);

        pEye->rcKurome.left = px - m;
        pEye->rcKurome.top = py - m;
        pEye->rcKurome.right = px + m;
        pEye->rcKurome.bottom = py + m;
        pEye->fReady = TRUE;

        if (pEye->fClosed != pEye->fWasClosed) {
            // Just closed or opened: the repaint draws the new figure.
            InvalidateRect(hwnd, &pEye->rcWaku, TRUE);
            continue;
        }

        // After a layout nothing is recorded, so the pupil is drawn even
        // where it was before the size change.
        if (!pEye->fClosed && (!pEye->fKuromeDrawn || !SameRect(&pEye->rcKurome, &pEye->rcKuromeDrawn))) {
            if (pEye->fKuromeDrawn)
                DrawFilledEllipse(hdc, &pEye->rcKuromeDrawn, colSirome);
            DrawFilledEllipse(hdc, &pEye->rcKurome, colKurome);
        }
        // A closed eye records its pupil without drawing it.
        pEye->rcKuromeDrawn = pEye->rcKurome;
        pEye->fKuromeDrawn = TRUE;
    }

    for (int i = 0; i < NUM_EYES; i++)
        aEye[i].fWasClosed = aEye[i].fClosed;

    ReleaseDC(hwnd, hdc);
}

void ResetWink(void)
{
    for (int i = 0; i < NUM_EYES; i++)
        aEye[i].fClosed = FALSE;
}
