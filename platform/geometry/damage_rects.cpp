#include "geometry/damage_rects.h"

namespace plat {

namespace {
constexpr int kNear = 8;  // pixels apart that still join two rectangles
constexpr std::size_t kMost = 4;

bool near(const Rect& a, const Rect& b) {
    return a.left < b.right + kNear && b.left < a.right + kNear && a.top < b.bottom + kNear &&
           b.top < a.bottom + kNear;
}
}  // namespace

void DamageRects::add(const Rect& r) {
    if (r.empty()) return;
    Rect joined = r;
    // The next row of what was drawn last grows the same piece; only when
    // that brings it near another piece do the two join.
    if (last_ < rects_.size() && near(rects_[last_], r)) {
        joined = rects_[last_].united(r);
        if (joined == rects_[last_]) return;
        bool alone = true;
        for (std::size_t i = 0; i < rects_.size() && alone; ++i) alone = i == last_ || !near(rects_[i], joined);
        if (alone) {
            rects_[last_] = joined;
            return;
        }
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(last_));
    }
    // A join can bring the new box near another one: look again until none is.
    for (bool again = true; again;) {
        again = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (!near(*it, joined)) continue;
            joined = joined.united(*it);
            rects_.erase(it);
            again = true;
            break;
        }
    }
    rects_.push_back(joined);
    if (rects_.size() > kMost) rects_ = {bounds()};
    last_ = rects_.size() - 1;
}

Rect DamageRects::bounds() const {
    Rect all;
    for (const Rect& r : rects_) all = all.united(r);
    return all;
}

}  // namespace plat
