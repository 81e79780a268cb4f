// The eyes: two eye records, the four eye colours, the client size, and the
// functions that lay the eyes out, paint them and move their pupils.
#pragma once

#include "windows.h"

// One eye. Index 0 of aEye is the left eye, index 1 the right eye.
typedef struct tagEYE {
    RECT rcWaku;         // the rim: bounding box of the outer ellipse
    RECT rcSirome;       // the eyeball, inside the rim
    RECT rcKurome;       // the pupil as computed by the latest tick
    RECT rcKuromeDrawn;  // the pupil as last recorded by a tick
    POINT ptCenter;      // centre of the eye
    int nReach;          // distance of the pupil's centre from ptCenter
    BOOL fClosed;        // the eye shows the wink figure
    BOOL fWasClosed;     // fClosed at the end of the previous tick
    BOOL fKuromeDrawn;   // rcKuromeDrawn holds a recorded pupil
    BOOL fReady;         // the geometry is computed; the eye may be painted
    double dScale;       // scale factor of the latest tick
} EYE;

#define EYE_LEFT 0
#define EYE_RIGHT 1
#define NUM_EYES 2

extern EYE aEye[NUM_EYES];

// The eye colours, named like the settings keys they are kept under.
extern COLORREF colSirome;  // eyeball; also paints a pupil over
extern COLORREF colKurome;  // pupil
extern COLORREF colWaku;    // rim
extern COLORREF colWink;    // strokes of the closed eye

#define COL_SIROME_START 0x00FFFFFFUL  // white
#define COL_KUROME_START 0x00A00000UL  // blue 160
#define COL_WAKU_START 0x00000000UL    // black
#define COL_WINK_START 0x00000000UL    // black

void SetStartColors(void);

// The key that closes the left eye while held.
#define WINK_KEY VK_LBUTTON

// The main window's client size as last reported by WM_SIZE.
extern int cxClient;
extern int cyClient;

// Added to the cursor's distance before dividing by it.
#define EPSILON_DIST 1e-299

// layout.cpp
void EyeLayout(void);
int PupilHalfSize(void);

// figures.cpp
void PaintEye(int i, HDC hdc);
void DrawFilledEllipse(HDC hdc, const RECT* lprc, COLORREF col);

// tick.cpp
void EyeTick(HWND hwnd);
void ResetWink(void);
