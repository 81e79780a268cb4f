// The eyes' global state. Everything starts at zero, so no eye is painted
// before the first layout.
#include "eyes.h"

EYE aEye[NUM_EYES];

COLORREF colSirome;
COLORREF colKurome;
COLORREF colWaku;
COLORREF colWink;

int cxClient;
int cyClient;

void SetStartColors(void)
{
    colSirome = COL_SIROME_START;
    colKurome = COL_KUROME_START;
    colWaku = COL_WAKU_START;
    colWink = COL_WINK_START;
}
