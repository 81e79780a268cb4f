#include "qt/window/window_shape.h"

#include <xcb/shape.h>

#include "qt/window/shape_rects.h"

namespace plat::qt {

bool WindowShape::available(xcb_connection_t* c) {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shape_id);
    return ext && ext->present;
}

bool WindowShape::update(xcb_connection_t* c, xcb_window_t window, const Surface& surface, const Rect& changed,
                         Kind kind) {
    bool outlineChanged = mask_.update(surface, changed);
    if (kind != kind_) {
        // The shape of the other kind goes: the window's input is then its
        // bounding shape again, or its bounding shape a rectangle.
        if (kind_ == Kind::Bounding && boundingSet_)
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
        if (kind_ == Kind::InputOnly)
            xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_PIXMAP_NONE);
        boundingSet_ = false;
        valid_ = false;
        kind_ = kind;
    }
    if (valid_ && !outlineChanged) return false;
    std::vector<Rect> rects = shapeRects(surface);
    if (valid_ && rects == last_) return false;
    std::vector<xcb_rectangle_t> xrects;
    xrects.reserve(rects.size());
    for (const Rect& r : rects)
        xrects.push_back({static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                          static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height())});
    auto count = static_cast<std::uint32_t>(xrects.size());
    // The window's input region is its bounding shape cut by its input
    // shape, so one of them is enough.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, kind == Kind::Bounding ? XCB_SHAPE_SK_BOUNDING : XCB_SHAPE_SK_INPUT,
                         XCB_CLIP_ORDERING_YX_BANDED, window, 0, 0, count, xrects.data());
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

void WindowShape::clearBounding(xcb_connection_t* c, xcb_window_t window) {
    if (boundingSet_) xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, window, 0, 0, XCB_PIXMAP_NONE);
    boundingSet_ = false;
    forget();
}

}  // namespace plat::qt
