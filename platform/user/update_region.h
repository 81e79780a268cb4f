// A window's update region: a union of rectangles, kept small. Painting
// clips to it; an empty region means nothing to paint.
#pragma once

#include <vector>

#include "geometry/geometry.h"

namespace plat::user {

class UpdateRegion {
public:
    // Adds `r` (already clipped by the caller); returns true if anything new
    // was added.
    bool add(const Rect& r);
    void clear() { rects_.clear(); }
    // Removes the part inside `r` (kept simple: a rectangle wholly inside
    // `r` goes; one that overlaps is cut into up to four pieces).
    void subtract(const Rect& r);
    bool empty() const { return rects_.empty(); }
    Rect bounds() const;
    const std::vector<Rect>& rects() const { return rects_; }

private:
    std::vector<Rect> rects_;
};

}  // namespace plat::user
