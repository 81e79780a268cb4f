// Remembers which pixels of a surface were painted when its shape was last
// given to the X server, so that the shape is sent again only when the
// painted outline changed (a wink, a resize, a repaint) and not when a
// pupil moved inside its eyeball.
//
// Drawing only ever paints pixels; a pixel becomes see-through again only
// when the whole surface is cleared (the window is shown, changes state or
// size). So within a change only the pixels that were see-through are
// looked at, until the owner says the surface was cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "gdi/surface.h"

namespace plat::qt {

class PaintedMask {
public:
    // Compares the painted pixels of `surface` inside `changed` (surface
    // coordinates) with the remembered ones and takes them over; after a
    // clear or a change of size, all of them. True when any differs.
    bool update(const Surface& surface, const Rect& changed);
    // The column bands of `area` that hold painted pixels as last updated,
    // left to right; bands fewer than `minGap` columns apart are one.
    // What lies between them is see-through and need not be shown. Into
    // `parts`, in the room it has.
    void paintedParts(const Rect& area, int minGap, std::vector<Rect>& parts) const;
    // The surface was cleared: the next update compares all of it.
    void surfaceCleared() { cleared_ = true; }
    // Forgets everything: the next update reports a change.
    void reset();

private:
    int width_ = -1;
    int height_ = -1;
    bool cleared_ = false;
    std::vector<std::uint8_t> painted_;
    mutable std::vector<std::uint8_t> used_;  // paintedParts' columns, kept for their room
};

}  // namespace plat::qt
