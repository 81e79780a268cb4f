// The eyes' geometry, computed from the client size. Each eye owns one half
// of the client area; the right eye is the left one shifted by that half.
#include "eyes.h"

void EyeLayout(void)
{
    int W = cxClient;
    int H = cyClient;
    int half = W >> 1;
    EYE* pLeft = &aEye[EYE_LEFT];
    EYE* pRight = &aEye[EYE_RIGHT];

    pLeft->rcWaku.left = (W * 3) / 100;
    pLeft->rcWaku.right = half - pLeft->rcWaku.left;
    pLeft->rcWaku.top = (H * 3) / 100;
    pLeft->rcWaku.bottom = H - pLeft->rcWaku.top;

    pLeft->rcSirome.left = (W * 6) / 100;
    pLeft->rcSirome.right = half - pLeft->rcSirome.left;
    pLeft->rcSirome.top = (H * 6) / 100 + pLeft->rcWaku.top;
    pLeft->rcSirome.bottom = H - pLeft->rcSirome.top;

    pLeft->ptCenter.x = half >> 1;
    pLeft->ptCenter.y = H >> 1;

    // Integer division truncates toward zero: for H = 55 this gives -9.
    if (half > H)
        pLeft->nReach = (H * -18) / 100 - pLeft->rcSirome.top + pLeft->ptCenter.y;
    else
        pLeft->nReach = (half * -18) / 100 - pLeft->rcSirome.left + pLeft->ptCenter.x;

    pRight->rcWaku.left = pLeft->rcWaku.left + half;
    pRight->rcWaku.right = pLeft->rcWaku.right + half;
    pRight->rcWaku.top = pLeft->rcWaku.top;
    pRight->rcWaku.bottom = pLeft->rcWaku.bottom;

    pRight->rcSirome.left = pLeft->rcSirome.left + half;
    pRight->rcSirome.right = pLeft->rcSirome.right + half;
    pRight->rcSirome.top = pLeft->rcSirome.top;
    pRight->rcSirome.bottom = pLeft->rcSirome.bottom;

    pRight->ptCenter.x = pLeft->ptCenter.x + half;
    pRight->ptCenter.y = pLeft->ptCenter.y;
    pRight->nReach = pLeft->nReach;

    // rcKurome and rcKuromeDrawn keep their values.
    for (int i = 0; i < NUM_EYES; i++) {
        aEye[i].fKuromeDrawn = FALSE;
        aEye[i].fReady = TRUE;
    }
}

// Half the pupil's width and height, from the current client size.
int PupilHalfSize(void)
{
    int half = cxClient >> 1;
    int nSide = (half < cyClient) ? half : cyClient;

    return (nSide * 16) / 100;
}
