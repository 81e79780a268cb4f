/*
 * Replaces the part of a shaped frame that lies over our window with the window's own bounding
 * shape, leaving an unframed window or an unshaped frame alone.
 */
#include "qt/wm/frame_shape.h"

#include <xcb/shape.h>

#include "qt/xcb/reply.h"

namespace plat::qt {

void followShapeInFrame(X11& x11, xcb_window_t window) {
    xcb_window_t frame = x11.topLevel(window);
    if (frame == window) return;
    xcb_connection_t* c = x11.connection();
    auto extents = ownReply(xcb_shape_query_extents_reply(c, xcb_shape_query_extents(c, frame), nullptr));
    if (!extents || !extents->bounding_shaped) return;  // a frame that does not follow its client's shape
    // Places the window's origin in the frame's coordinates, which both shape requests below use.
    auto at = ownReply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, frame, 0, 0), nullptr));
    auto size = ownReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!at || !size) return;
    xcb_rectangle_t area{at->dst_x, at->dst_y, size->width, size->height};
    // The area is cut out first because a union can only add: without this, parts the window no
    // longer covers would stay in the frame.
    xcb_shape_rectangles(c, XCB_SHAPE_SO_SUBTRACT, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, frame, 0, 0, 1,
                         &area);
    xcb_shape_combine(c, XCB_SHAPE_SO_UNION, XCB_SHAPE_SK_BOUNDING, XCB_SHAPE_SK_BOUNDING, frame, at->dst_x, at->dst_y,
                      window);
}

}  // namespace plat::qt
