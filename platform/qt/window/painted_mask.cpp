/*
 * Keeps one byte per surface pixel, 1 for painted and 0 for see-through, and derives from it both
 * whether the outline changed and which column bands need showing. `update` brings the bytes in
 * line with the surface, and `paintedParts` reads them, so it describes the surface as of the last
 * update. A clear or a new size makes the next update go over the whole surface.
 */
#include "qt/window/painted_mask.h"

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
    // Only the full pass can turn a 1 back into 0, so a clear that was not announced would leave
    // stale painted pixels in the mask.
    bool all = resized || cleared_;
    if (all) area = surface.bounds();
    cleared_ = false;
    // A new size counts as a change even when no pixel is painted.
    bool differs = resized;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* row = surface.row(y);
        std::uint8_t* mask = painted_.data() + static_cast<std::size_t>(y) * width_;
        if (all) {
            for (int x = area.left; x < area.right; ++x) {
                // Any alpha above zero counts as painted, however faint.
                std::uint8_t p = (row[x] >> 24) != 0 ? 1 : 0;
                differs = differs || mask[x] != p;
                mask[x] = p;
            }
            continue;
        }
        // Painted before, painted still: only the see-through runs are looked at.
        for (int x = area.left; x < area.right;) {
            // `memchr` jumps over painted runs to the next zero byte; the inner loop then walks
            // that see-through run and stops at the first pixel already marked.
            const void* unpainted = std::memchr(mask + x, 0, static_cast<std::size_t>(area.right - x));
            if (!unpainted) break;
            for (x = static_cast<int>(static_cast<const std::uint8_t*>(unpainted) - mask); x < area.right && !mask[x];
                 ++x) {
                if ((row[x] >> 24) != 0) {
                    mask[x] = 1;
                    differs = true;
                }
            }
        }
    }
    return differs;
}

void PaintedMask::paintedParts(const Rect& area, int minGap, std::vector<Rect>& parts) const {
    parts.clear();
    Rect a = area.intersected({0, 0, width_, height_});
    if (a.empty()) return;
    const auto width = static_cast<std::size_t>(a.width());
    // A row painted all across holds a painted pixel in every column: a
    // pupil's piece, inside its eyeball, is one part at once.
    const std::uint8_t* middle = painted_.data() + static_cast<std::size_t>(a.top + a.height() / 2) * width_ + a.left;
    // No zero byte in the middle row means that every column is used, so the whole area is one
    // part and the scan of all rows is spared.
    if (!std::memchr(middle, 0, width)) {
        parts.push_back(a);
        return;
    }
    // Which columns of `area` hold a painted pixel: the rows' mask bytes
    // or-ed together, a word at a time.
    used_.assign(width, 0);
    for (int y = a.top; y < a.bottom; ++y) {
        const std::uint8_t* mask = painted_.data() + static_cast<std::size_t>(y) * width_ + a.left;
        std::size_t i = 0;
        for (; i + 8 <= width; i += 8) {
            // Copying through `memcpy` avoids unaligned access, as a row may start at any address.
            // The loop after this one takes the last columns, fewer than eight.
            std::uint64_t u, m;
            std::memcpy(&u, used_.data() + i, 8);
            std::memcpy(&m, mask + i, 8);
            u |= m;
            std::memcpy(used_.data() + i, &u, 8);
        }
        for (; i < width; ++i) used_[i] |= mask[i];
    }
    for (int i = 0; i < a.width();) {
        if (!used_[static_cast<std::size_t>(i)]) {
            ++i;
            continue;
        }
        int start = i, end = i + 1, gap = 0;
        // With `minGap` 3 and used columns 0, 1, 4 and 8, the gap of two is bridged and the gap of
        // three ends the band, giving columns 0 to 4 and then 8.
        for (++i; i < a.width() && gap < minGap; ++i) {
            if (used_[static_cast<std::size_t>(i)]) {
                end = i + 1;
                gap = 0;
            } else {
                ++gap;
            }
        }
        parts.push_back({a.left + start, a.top, a.left + end, a.bottom});
        // Goes back to just past the last used column; the gap is then skipped by the test at the
        // top.
        i = end;
    }
}

void PaintedMask::reset() {
    // No surface has a width of -1, so the next update sees a new size and allocates the mask
    // afresh.
    width_ = -1;
    height_ = -1;
    cleared_ = false;
    painted_.clear();
}

}  // namespace plat::qt
