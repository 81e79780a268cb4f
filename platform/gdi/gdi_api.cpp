// The GDI calls of the Windows-style API, on the device contexts of dc.h.
//
// Coordinates and pen widths are held to the signed 16-bit range of the
// platform the program was written for. Figure boxes may name their corners
// in any order. The brush fills the inside of a figure's one-pixel outline
// and the pen then draws the outline, centred on it; with NULL_PEN the
// inside is filled all the same and the outline left out. PS_INSIDEFRAME
// pens keep a wide outline of an ellipse or rectangle inside the box;
// dashed and dotted styles are drawn solid.
#include <algorithm>

#include "gdi/dc_state.h"
#include "gdi/objects.h"
#include "gdi/raster.h"
#include "gdi/shapes.h"
#include "win/gdi.h"

namespace {

using plat::Point;
using plat::Rect;
using plat::Surface;
using plat::gdi::BrushData;
using plat::gdi::DeviceContext;
using plat::gdi::PenData;

int coord(int v) { return std::clamp(v, -32768, 32767); }

Point point(int x, int y) { return {coord(x), coord(y)}; }

Rect figureBox(int left, int top, int right, int bottom) {
    return plat::gdi::normalizedBox(coord(left), coord(top), coord(right), coord(bottom));
}

const PenData& penOf(const DeviceContext& dc) {
    static const PenData none{PS_NULL, 0, 0};
    const plat::gdi::GdiObject* o = plat::gdi::findObject(dc.pen);
    return o ? o->pen : none;
}

const BrushData& brushOf(const DeviceContext& dc) {
    static const BrushData none{true, 0};
    const plat::gdi::GdiObject* o = plat::gdi::findObject(dc.brush);
    return o ? o->brush : none;
}

int penWidth(const PenData& pen) { return std::clamp(pen.width, 1, 32767); }

// The box whose centred outline stays inside `box` for an inside-frame pen.
Rect frameBox(const Rect& box, const PenData& pen) {
    const int w = penWidth(pen);
    if (pen.style != PS_INSIDEFRAME || w <= 1) return box;
    return {box.left + w / 2, box.top + w / 2, box.right - (w - 1) / 2, box.bottom - (w - 1) / 2};
}

// A filled figure in the box (left, top, right, bottom) with the context's
// pen and brush: `draw` paints it in the box the pen's frame gives, unless
// that box is empty.
template <typename Draw>
BOOL drawFigure(HDC hdc, int left, int top, int right, int bottom, Draw draw) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return FALSE;
    const PenData& pen = penOf(*dc);
    const Rect box = frameBox(figureBox(left, top, right, bottom), pen);
    if (!box.empty()) draw(*dc, box, pen, brushOf(*dc));
    return TRUE;
}

}  // namespace

HGDIOBJ GetStockObject(int fnObject) { return plat::gdi::stockObject(fnObject); }

HPEN CreatePen(int fnPenStyle, int nWidth, COLORREF crColor) {
    return plat::gdi::createPen(fnPenStyle, std::min(nWidth, 32767), crColor);
}

HBRUSH CreateSolidBrush(COLORREF crColor) { return plat::gdi::createSolidBrush(crColor); }

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hgdiobj) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    return dc ? plat::gdi::selectInto(*dc, hgdiobj) : nullptr;
}

BOOL DeleteObject(HGDIOBJ hObject) { return plat::gdi::deleteObject(hObject) ? TRUE : FALSE; }

BOOL Ellipse(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
    return drawFigure(hdc, nLeftRect, nTopRect, nRightRect, nBottomRect,
                      [](DeviceContext& dc, const Rect& box, const PenData& pen, const BrushData& brush) {
                          // A one-pixel outline in the brush's colour: the figure is one fill.
                          if (brush.draws() && pen.draws() && penWidth(pen) == 1 && pen.color == brush.color) {
                              dc.painter.fillEllipse(box, Surface::fromColorref(brush.color));
                              return;
                          }
                          if (brush.draws()) dc.painter.fillEllipseInside(box, Surface::fromColorref(brush.color));
                          if (pen.draws())
                              dc.painter.strokeEllipse(box, penWidth(pen), Surface::fromColorref(pen.color));
                      });
}

BOOL Rectangle(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect) {
    return drawFigure(hdc, nLeftRect, nTopRect, nRightRect, nBottomRect,
                      [](DeviceContext& dc, const Rect& box, const PenData& pen, const BrushData& brush) {
                          if (brush.draws())
                              dc.painter.fillRect({box.left + 1, box.top + 1, box.right - 1, box.bottom - 1},
                                                  Surface::fromColorref(brush.color));
                          if (pen.draws()) dc.painter.strokeRect(box, penWidth(pen), Surface::fromColorref(pen.color));
                      });
}

BOOL Arc(HDC hdc, int nLeftRect, int nTopRect, int nRightRect, int nBottomRect, int nXStartArc, int nYStartArc,
         int nXEndArc, int nYEndArc) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return FALSE;
    const PenData& pen = penOf(*dc);
    if (pen.draws())
        dc->painter.drawArc(figureBox(nLeftRect, nTopRect, nRightRect, nBottomRect), point(nXStartArc, nYStartArc),
                            point(nXEndArc, nYEndArc), penWidth(pen), Surface::fromColorref(pen.color));
    return TRUE;
}

DWORD MoveTo(HDC hdc, int X, int Y) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return 0;
    const Point previous = dc->position;
    dc->position = point(X, Y);
    return static_cast<DWORD>(MAKELONG(previous.x, previous.y));
}

BOOL MoveToEx(HDC hdc, int X, int Y, LPPOINT lpPoint) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return FALSE;
    if (lpPoint) *lpPoint = POINT{dc->position.x, dc->position.y};
    dc->position = point(X, Y);
    return TRUE;
}

BOOL LineTo(HDC hdc, int nXEnd, int nYEnd) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return FALSE;
    const Point end = point(nXEnd, nYEnd);
    const PenData& pen = penOf(*dc);
    if (pen.draws()) dc->painter.drawLine(dc->position, end, penWidth(pen), Surface::fromColorref(pen.color));
    dc->position = end;
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int X, int Y, COLORREF crColor) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return CLR_INVALID;
    const long long before = dc->painter.pixelsWritten();
    dc->painter.setPixel({X, Y}, Surface::fromColorref(crColor));
    return dc->painter.pixelsWritten() != before ? (crColor & 0x00FFFFFFu) : CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int nXPos, int nYPos) {
    DeviceContext* dc = plat::gdi::findDC(hdc);
    if (!dc) return CLR_INVALID;
    const Surface& s = dc->painter.surface();
    if (!s.bounds().contains({nXPos, nYPos}) || !s.painted(nXPos, nYPos)) return CLR_INVALID;
    return Surface::toColorref(s.pixel(nXPos, nYPos));
}
