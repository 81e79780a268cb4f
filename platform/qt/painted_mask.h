// Remembers which pixels of a surface were painted when its shape was last
// given to the X server, so that the shape is sent again only when the
// painted outline changed (a wink, a resize, a repaint) and not when a
// pupil moved inside its eyeball.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"
#include "gdi/surface.h"

namespace plat::qt {

class PaintedMask {
public:
    // Compares the painted pixels of `surface` inside `changed` (surface
    // coordinates) with the remembered ones and takes them over. True when
    // any differs, or the size changed (then the whole mask is taken).
    bool update(const Surface& surface, const Rect& changed);
    // Forgets everything: the next update reports a change.
    void reset();

private:
    int width_ = -1;
    int height_ = -1;
    std::vector<std::uint8_t> painted_;
};

}  // namespace plat::qt
