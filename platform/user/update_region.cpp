#include "user/update_region.h"

namespace plat::user {

namespace {
// Past this many pieces the region is replaced by its bounding box: a
// larger area gets painted, never a smaller one.
constexpr std::size_t kMaxRects = 16;

bool inside(const Rect& inner, const Rect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
}  // namespace

bool UpdateRegion::add(const Rect& r) {
    if (r.empty()) return false;
    for (const Rect& have : rects_)
        if (inside(r, have)) return false;
    std::erase_if(rects_, [&](const Rect& have) { return inside(have, r); });
    rects_.push_back(r);
    if (rects_.size() > kMaxRects) {
        Rect all = bounds();
        rects_.assign(1, all);
    }
    return true;
}

void UpdateRegion::subtract(const Rect& r) {
    if (r.empty()) return;
    std::vector<Rect> out;
    for (const Rect& have : rects_) {
        Rect cut = have.intersected(r);
        if (cut.empty()) {
            out.push_back(have);
            continue;
        }
        // Up to four pieces of `have` outside `cut`.
        if (have.top < cut.top) out.push_back({have.left, have.top, have.right, cut.top});
        if (cut.bottom < have.bottom) out.push_back({have.left, cut.bottom, have.right, have.bottom});
        if (have.left < cut.left) out.push_back({have.left, cut.top, cut.left, cut.bottom});
        if (cut.right < have.right) out.push_back({cut.right, cut.top, have.right, cut.bottom});
    }
    rects_.clear();
    for (const Rect& piece : out) add(piece);
}

Rect UpdateRegion::bounds() const {
    Rect b;
    for (const Rect& r : rects_) b = b.united(r);
    return b;
}

}  // namespace plat::user
