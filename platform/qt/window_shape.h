// Gives the X server the visible shape of one window, the painted pixels
// of its surface, with the SHAPE extension; sends it again only when the
// painted outline changed.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "core/geometry.h"
#include "gdi/surface.h"
#include "qt/painted_mask.h"

namespace plat::qt {

class WindowShape {
public:
    // Whether the server has the SHAPE extension at all.
    static bool available(xcb_connection_t* c);

    // Looks at the pixels in `changed` (client device pixels) and reshapes
    // `window` if its painted outline differs from the one last sent.
    // Returns true when a shape was sent.
    bool update(xcb_connection_t* c, xcb_window_t window, const Surface& surface, const Rect& changed);
    // The parts of `area` with painted pixels, as of the last update.
    std::vector<Rect> paintedParts(const Rect& area) const { return mask_.paintedParts(area, 16); }
    // The surface was cleared: the next update looks at all of it.
    void surfaceCleared() { mask_.surfaceCleared(); }
    // The next update sends the shape whatever it is (a new X window).
    void forget();

    long long shapesSent() const { return sent_; }

private:
    PaintedMask mask_;
    std::vector<Rect> last_;
    bool valid_ = false;
    long long sent_ = 0;
};

}  // namespace plat::qt
