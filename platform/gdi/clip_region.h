// The part of a surface a device context may draw on: the union of a list
// of rectangles, kept as horizontal bands of disjoint column intervals so
// that clipping a span costs one band lookup, and overlapping rectangles
// never make a pixel be written twice. An empty list means no limit.
#pragma once

#include <utility>
#include <vector>

#include "geometry/geometry.h"

namespace plat::gdi {

class ClipRegion {
public:
    ClipRegion() = default;
    explicit ClipRegion(const std::vector<Rect>& rects);

    bool unlimited() const { return unlimited_; }
    // Bounding box of the region; empty when the region is empty. Not
    // meaningful when unlimited().
    Rect bounds() const { return bounds_; }

    // Calls visit(x0, x1) for each part of the span [x0, x1) in row y that
    // lies in the region, left to right.
    template <class Visit>
    void clipSpan(int y, int x0, int x1, Visit&& visit) const {
        if (unlimited_) {
            if (x0 < x1) visit(x0, x1);
            return;
        }
        const Band* band = bandAt(y);
        if (!band) return;
        for (const auto& [a, b] : band->columns) {
            if (a >= x1) break;
            const int from = a > x0 ? a : x0;
            const int to = b < x1 ? b : x1;
            if (from < to) visit(from, to);
        }
    }

private:
    struct Band {
        int top = 0;
        int bottom = 0;
        std::vector<std::pair<int, int>> columns;  // disjoint, sorted [a, b)
    };
    const Band* bandAt(int y) const;

    bool unlimited_ = true;
    Rect bounds_;
    std::vector<Band> bands_;
};

}  // namespace plat::gdi
