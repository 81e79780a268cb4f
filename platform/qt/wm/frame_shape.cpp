/*
 * Cuts the window's rectangle out of the frame's bounding shape, then adds the window's own
 * bounding shape at the same offset, so parts of the frame outside that rectangle stay.
 */
#include "qt/wm/frame_shape.h"

#include <xcb/shape.h>

#include <cstdint>

#include "qt/xcb/reply.h"

namespace plat::qt {

void followShapeInFrame(X11& x11, xcb_window_t window, bool& ours) {
    xcb_window_t frame = x11.topLevel(window);
    if (frame == window) return;
    xcb_connection_t* c = x11.connection();
    auto extents = ownReply(xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, frame), nullptr));
    auto at = ownReply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, frame, 0, 0), nullptr));
    auto size = ownReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    auto frameSize = ownReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr));
    // All four answers are needed before the first change; if one fails, the frame's shape and
    // `ours` stay as they were.
    if (!extents || !at || !size || !frameSize) return;
    // After our first call the server reports the frame as shaped because of us, so `ours` has to
    // keep later calls on this path.
    if (!extents->bounding_shaped || ours) {
        // Not the manager's shape: the frame's whole area, its X border
        // included, before our window's part is taken out of it.
        ours = true;
        // Shape coordinates start inside the X border. A frame of 100 x 80 with a border of 3
        // gives 106 x 86 at -3,-3.
        auto b = static_cast<std::int16_t>(frameSize->border_width);
        xcb_rectangle_t whole{static_cast<std::int16_t>(-b), static_cast<std::int16_t>(-b),
                              static_cast<std::uint16_t>(frameSize->width + 2 * b),
                              static_cast<std::uint16_t>(frameSize->height + 2 * b)};
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, frame, 0, 0, 1,
                             &whole);
    }
    xcb_rectangle_t area{at->dst_x, at->dst_y, size->width, size->height};
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SUBTRACT, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, frame, 0, 0, 1,
                         &area);
    xcb_shape_combine(c, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, frame, at->dst_x, at->dst_y,
                      window);
}

}  // namespace plat::qt
