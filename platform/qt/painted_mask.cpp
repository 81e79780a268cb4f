/*
 * Keeps one byte per surface pixel, 1 where the pixel's alpha is not zero, and tells the caller
 * whether an update altered that outline. A surface of another size makes a new mask, filled from
 * the whole surface.
 */
#include "qt/painted_mask.h"

#include <cstring>

namespace plat::qt {

bool PaintedMask::update(const Surface& surface, const Rect& changed) {
    Rect area = changed.intersected(surface.bounds());
    bool resized = surface.width() != width_ || surface.height() != height_;
    if (resized) {
        width_ = surface.width();
        height_ = surface.height();
        painted_.assign(static_cast<std::size_t>(width_) * height_, 0);
    }
    if (resized || cleared_) area = surface.bounds();
    else if (paintedBefore(area)) return false;
    cleared_ = false;
    bool differs = resized;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* row = surface.row(y);
        std::uint8_t* mask = painted_.data() + static_cast<std::size_t>(y) * width_;
        for (int x = area.left; x < area.right; ++x) {
            // Only the top byte counts: 0xFF000000 and 0xFFFFFFFF both give 1, so a change of
            // colour alone is no difference.
            std::uint8_t p = (row[x] >> 24) != 0 ? 1 : 0;
            if (mask[x] != p) {
                mask[x] = p;
                differs = true;
            }
        }
    }
    return differs;
}

bool PaintedMask::paintedBefore(const Rect& area) const {
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* row = painted_.data() + static_cast<std::size_t>(y) * width_ + area.left;
        if (std::memchr(row, 0, static_cast<std::size_t>(area.width())) != nullptr) return false;
    }
    return true;
}

void PaintedMask::reset() {
    // No surface has this width, so the next update takes the resize path.
    width_ = -1;
    height_ = -1;
    cleared_ = false;
    painted_.clear();
}

}  // namespace plat::qt
