// What a pen paints along a one-pixel path.
//
// A pen of width 0 or 1 paints the path itself. A wider pen is centred on
// the path: it stamps a disc of diameter `width` on every path pixel, the
// disc being the pixels whose centres lie within width / 2 of its centre.
// For an odd width the disc's centre is the path pixel's centre, so the
// stroke reaches (width - 1) / 2 pixels to each side. For an even width no
// pixel is in the middle; the disc's centre is the path pixel's top-left
// corner, so the stroke reaches width / 2 pixels up and left and
// width / 2 - 1 down and right (width 2 paints the 2x2 block that has the
// path pixel at its bottom right).
#pragma once

#include <vector>

#include "gdi/shapes.h"

namespace plat::gdi {

// One row of a pen's disc: offsets [dx0, dx1) in row offset dy.
struct StampRow {
    int dy = 0;
    int dx0 = 0;
    int dx1 = 0;
    friend bool operator==(const StampRow&, const StampRow&) = default;
};

// The disc of a pen of `width`, top row first.
std::vector<StampRow> penStamp(int width);

// Sorts runs by row and column and joins those that overlap or touch, so
// that every pixel is covered once.
std::vector<Run> mergeRuns(std::vector<Run> runs);

// The pixels painted by a pen of `width` along `path`, as disjoint runs
// sorted by row. Only rows in [rowBegin, rowEnd) are produced.
std::vector<Run> strokeRuns(const std::vector<Run>& path, int width, int rowBegin, int rowEnd);

}  // namespace plat::gdi
