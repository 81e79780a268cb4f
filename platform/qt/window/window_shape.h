// Gives the X server the shape of one window, the painted pixels of its
// surface, with the SHAPE extension; sends it again only when the painted
// outline changed. The bounding shape cuts the window to its painted
// pixels; a window whose see-through comes from transparent pixels (under
// a compositing manager) takes only the input shape, so clicks outside the
// eyes still reach the windows beneath.
#pragma once

#include <xcb/xcb.h>

#include <vector>

#include "geometry/geometry.h"
#include "gdi/surface.h"
#include "qt/window/painted_mask.h"

namespace plat::qt {

class WindowShape {
public:

    enum class Kind { Bounding, InputOnly };

    // Looks at the pixels in `changed` (client device pixels) and reshapes
    // `window` if its painted outline differs from the one last sent, or the
    // kind of shape changed. Returns true when a shape was sent.
    bool update(xcb_connection_t* c, xcb_window_t window, const Surface& surface, const Rect& changed,
                Kind kind = Kind::Bounding);
    // An X border of `width` pixels around the window stays in its bounding
    // shape (bspwm draws its frame as the window's own border); 0: the
    // border is cut away with the rest of what is not painted.
    void keepBorder(int width) { border_ = width; }

    // The parts of `area` with painted pixels, as of the last update, into
    // `parts` (in the room it has).
    void paintedParts(const Rect& area, std::vector<Rect>& parts) const { mask_.paintedParts(area, kMinGap, parts); }
    // The surface was cleared: the next update looks at all of it.
    void surfaceCleared() { mask_.surfaceCleared(); }
    // The next update sends the shape whatever it is (a new X window).
    void forget();
    // Takes the bounding shape off `window` (it is a rectangle again), if
    // one was sent; the next update sends the shape anew.
    void clearBounding(xcb_connection_t* c, xcb_window_t window);

    long long shapesSent() const { return sent_; }

private:
    static constexpr int kMinGap = 16;  // see-through columns worth leaving out
    PaintedMask mask_;
    std::vector<Rect> last_;
    bool valid_ = false;
    Kind kind_ = Kind::Bounding;
    bool boundingSet_ = false;
    int border_ = 0;
    int sentBorder_ = 0;
    long long sent_ = 0;
};

}  // namespace plat::qt
