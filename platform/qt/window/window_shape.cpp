/*
 * Turns the painted pixels of a surface into SHAPE requests for one window and remembers what was
 * sent. update() filters twice: the mask tells whether the changed area altered the outline, and
 * only if so, or if kind or border changed, are the rectangles built and compared. A change of
 * kind, forget() and clearBounding() drop that memory, so the next update() sends whatever it
 * finds. The requests are queued on the connection without waiting for a reply.
 */
#include "qt/window/window_shape.h"

#include <xcb/shape.h>

#include <cstdint>
#include <utility>

#include "qt/window/shape_rects.h"

namespace plat::qt {

bool WindowShape::update(xcb_connection_t* c, xcb_window_t window, const Surface& surface, const Rect& changed,
                         Kind kind) {
    // Comes before the early returns because the mask has to take in each changed area;
    // paintedParts() answers from it as well.
    bool outlineChanged = mask_.update(surface, changed);
    if (kind != kind_) {
        // The shape of the other kind goes: the window's input is then its
        // bounding shape again, or its bounding shape a rectangle.
        if (kind_ == Kind::Bounding && boundingSet_)
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
        if (kind_ == Kind::InputOnly)
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_PIXMAP_NONE);
        boundingSet_ = false;
        // last_ describes the shape of the other kind, so equal rectangles must not stop the
        // sending below.
        valid_ = false;
        kind_ = kind;
    }
    int border = kind == Kind::Bounding ? border_ : 0;
    if (valid_ && !outlineChanged && border == sentBorder_) return false;
    std::vector<Rect> rects = shapeRects(surface);
    if (valid_ && rects == last_ && border == sentBorder_) return false;
    std::vector<xcb_rectangle_t> xrects;
    xrects.reserve(rects.size());
    for (const Rect& r : rects)
        xrects.push_back({static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                          static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    auto ordering = static_cast<std::uint8_t>(XCB_CLIP_ORDERING_YX_BANDED);
    if (border > 0) {
        // The border's ring, outside the window's own area.
        auto b = static_cast<std::int16_t>(border);
        auto w = static_cast<std::uint16_t>(surface.width()), h = static_cast<std::uint16_t>(surface.height());
        // The top and bottom strips take the corners. For a surface of 100 x 50 and a border of 2
        // they are 104 x 2 at -2,-2 and -2,50, and the sides are 2 x 50 at x -2 and 100.
        auto across = static_cast<std::uint16_t>(w + 2 * border);
        xrects.push_back({static_cast<std::int16_t>(-b), static_cast<std::int16_t>(-b), across, static_cast<std::uint16_t>(b)});
        xrects.push_back({static_cast<std::int16_t>(-b), static_cast<std::int16_t>(h), across, static_cast<std::uint16_t>(b)});
        xrects.push_back({static_cast<std::int16_t>(-b), 0, static_cast<std::uint16_t>(b), h});
        xrects.push_back({static_cast<std::int16_t>(w), 0, static_cast<std::uint16_t>(b), h});
        // The ring follows the bands although its top strip lies above them, so the list no longer
        // has the banded order, and the server may reject a list that breaks the order it
        // declares.
        ordering = XCB_CLIP_ORDERING_UNSORTED;
    }
    auto count = static_cast<std::uint32_t>(xrects.size());
    // The window's input region is its bounding shape cut by its input
    // shape, so one of them is enough.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind == Kind::Bounding ? XCB_SHAPE_SK_BOUNDING : XCB_SHAPE_SK_INPUT,
                         ordering, window, 0, 0, count, xrects.data());
    sentBorder_ = border;
    if (kind == Kind::Bounding) boundingSet_ = true;
    last_ = std::move(rects);
    valid_ = true;
    ++sent_;
    return true;
}

void WindowShape::forget() {
    mask_.reset();
    valid_ = false;
}

// Without forget(), an unchanged outline would make update() return early and leave the window a
// rectangle.
void WindowShape::clearBounding(xcb_connection_t* c, xcb_window_t window) {
    if (boundingSet_) xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
    boundingSet_ = false;
    forget();
}

}  // namespace plat::qt
