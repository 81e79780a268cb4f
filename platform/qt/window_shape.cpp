/*
 * Turns the painted pixels of a surface into rectangles and sets them as a window's bounding
 * shape. Two tests can stop a send: the mask reports no changed outline, or the rectangles equal
 * those last sent. Both count only while `valid_` is set, so after forget() the next update sends.
 */
#include "qt/window_shape.h"

#include <xcb/shape.h>

#include "qt/shape_rects.h"

namespace plat::qt {

bool WindowShape::available(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shape_id);
    return ext && ext->present;
}

bool WindowShape::update(xcb_connection_t* c, xcb_window_t window, const Surface& surface, const Rect& changed) {
    // Runs before the early return because paintedParts() reads this mask, whether or not a shape
    // is sent.
    bool outlineChanged = mask_.update(surface, changed);
    if (valid_ && !outlineChanged) return false;
    std::vector<Rect> rects = shapeRects(surface);
    if (valid_ && rects == last_) return false;
    std::vector<xcb_rectangle_t> xrects;
    xrects.reserve(rects.size());
    for (const Rect& r : rects)
        xrects.push_back({static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                          static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0,
                         static_cast<std::uint32_t>(xrects.size()), xrects.data());
    last_ = std::move(rects);
    valid_ = true;
    ++sent_;
    return true;
}

void WindowShape::forget() {
    mask_.reset();
    valid_ = false;
}

}  // namespace plat::qt
