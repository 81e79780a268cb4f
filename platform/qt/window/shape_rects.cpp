/*
 * Scans the surface row by row into column runs and keeps a band open while the runs stay equal,
 * so its rectangles are written once a differing row or the surface's end closes it.
 */
#include "qt/window/shape_rects.h"

#include <cstdint>
#include <utility>

namespace plat::qt {

namespace {
using Runs = std::vector<std::pair<int, int>>;  // [begin, end) columns

void rowRuns(const Surface& s, int y, Runs& runs) {
    runs.clear();
    const std::uint32_t* row = s.row(y);
    int x = 0;
    while (x < s.width()) {
        while (x < s.width() && (row[x] >> 24) == 0) ++x;
        int begin = x;
        while (x < s.width() && (row[x] >> 24) != 0) ++x;
        if (x > begin) runs.emplace_back(begin, x);
    }
}

void emitBand(const Runs& runs, int top, int bottom, std::vector<Rect>& out) {
    for (const auto& [begin, end] : runs) out.push_back({begin, top, end, bottom});
}
}  // namespace

std::vector<Rect> shapeRects(const Surface& surface) {
    std::vector<Rect> out;
    Runs band, current;
    int bandTop = 0;
    for (int y = 0; y < surface.height(); ++y) {
        rowRuns(surface, y, current);
        if (current != band) {
            emitBand(band, bandTop, y, out);
            band.swap(current);
            bandTop = y;
        }
    }
    // The last band has no differing row below it, so it is closed here. With runs {2,5} in rows 0
    // to 2 and none in row 3 of 4, the loop has already written 2,0,5,3 and this adds nothing.
    emitBand(band, bandTop, surface.height(), out);
    return out;
}

}  // namespace plat::qt
