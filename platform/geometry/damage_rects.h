// What drawing changed, as a few rectangles: two shapes drawn far apart
// (the two pupils of a tick) stay two small pieces rather than one box
// across both. Rectangles that overlap or lie close together become one;
// past a handful, all of them become one. Adding row after row of one
// shape costs a few comparisons with the pieces there are.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/geometry.h"

namespace plat {

class DamageRects {
public:
    DamageRects() = default;
    DamageRects(const Rect& r) { add(r); }  // NOLINT: a whole rectangle is damage too

    void add(const Rect& r);
    // None again; the list keeps its room.
    void clear() {
        rects_.clear();
        last_ = 0;
    }
    bool empty() const { return rects_.empty(); }
    // The bounding box of all of them.
    Rect bounds() const;
    // None near another; their union holds everything added.
    const std::vector<Rect>& rects() const { return rects_; }

private:
    std::vector<Rect> rects_;
    std::size_t last_ = 0;  // the piece that grew last
};

}  // namespace plat
