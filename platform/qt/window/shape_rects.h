// The visible shape of a window: the painted pixels of its surface as
// rectangles, in the y-x banded order the X SHAPE extension accepts.
#pragma once

#include <vector>

#include "geometry/geometry.h"
#include "gdi/surface.h"

namespace plat::qt {

// Runs of painted pixels (alpha != 0), row by row; consecutive rows with
// the same runs form one band of rectangles of the band's height. Bands
// run top to bottom, rectangles in a band left to right.
std::vector<Rect> shapeRects(const Surface& surface);

}  // namespace plat::qt
