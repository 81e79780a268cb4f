// GDI's pens and brushes: creation, stock objects, lookup by handle,
// deletion, and the count of selections into open device contexts that
// keeps a selected object from being deleted.
#pragma once

#include "win/gdi.h"

namespace plat::gdi {

struct PenData {
    int style = PS_SOLID;
    int width = 0;  // 0 draws one pixel wide
    COLORREF color = 0;
    bool draws() const { return style != PS_NULL; }
};

struct BrushData {
    bool hollow = false;
    COLORREF color = 0;
    bool draws() const { return !hollow; }
};

enum class ObjectKind { Pen, Brush };

struct GdiObject {
    ObjectKind kind = ObjectKind::Pen;
    bool stock = false;
    PenData pen;
    BrushData brush;
    int selections = 0;  // open device contexts that have it selected
};

// The stock object of index `which` (WHITE_BRUSH .. NULL_PEN), else null.
HGDIOBJ stockObject(int which);
// Null for an unknown style.
HPEN createPen(int style, int width, COLORREF color);
HBRUSH createSolidBrush(COLORREF color);
// The live object of h, null for anything else.
GdiObject* findObject(HGDIOBJ h);
// Fails on unknown handles and on objects selected into an open device
// context. Stock objects are never deleted; deleting one succeeds.
bool deleteObject(HGDIOBJ h);

}  // namespace plat::gdi
