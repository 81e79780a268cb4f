// The state behind an open device context, for the drawing calls.
#pragma once

#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "gdi/raster.h"
#include "win/types.h"

namespace plat::gdi {

struct DeviceContext {
    DeviceContext(Surface& surface, std::vector<Rect> clip) : painter(surface, std::move(clip)) {}
    // As if made anew on `surface` with `clip`.
    void reset(Surface& surface, const std::vector<Rect>& clip) {
        painter.reset(surface, clip);
        pen = brush = nullptr;
        position = {};
    }

    Painter painter;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    Point position;
};

// The open device context of hdc, null for anything else.
DeviceContext* findDC(HDC hdc);

// Selects a live pen or brush into dc and returns the one of that kind it
// replaces; null (and nothing changes) when h is no live object.
HGDIOBJ selectInto(DeviceContext& dc, HGDIOBJ h);

}  // namespace plat::gdi
