/*
 * Decides once per window whether surface pixels can go to it unconverted, then sends rectangles
 * of them. fits() must have returned true before put() sends anything, since it sets up the
 * connection, window, depth and graphics context that put() uses. put() tries shared memory first
 * and falls back to PutImage requests cut into bands of rows.
 */
#include "qt/window/pixel_upload.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
// The result points into the connection's setup data, so it is not freed; null if no screen lists
// the visual.
const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id) {
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == id) return v.data;
    return nullptr;
}

// The shared segment: room for the frames of about a second of a moving
// pupil before the server is asked once whether it copied them out.
constexpr std::size_t kSharedBytes = 1 << 20;

// RAVIREDA_SHM=1 (anything but empty or 0) shares memory with the server.
bool shmAsked() {
    const char* v = std::getenv("RAVIREDA_SHM");
    return v && *v && std::strcmp(v, "0") != 0;
}

// Depth and storage size differ: a server may store depth 24 in 24 or 32 bits per pixel. 0 when
// the depth has no format.
int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->bits_per_pixel;
    return 0;
}
}  // namespace

// Freeing the context needs a live connection, so the connection has to outlive this object.
PixelUpload::~PixelUpload() {
    if (conn_ && gc_) xcb_free_gc(conn_, gc_);
}

bool PixelUpload::fits(xcb_connection_t* c, xcb_window_t window) {
    // A refusal is remembered too, including one caused by a failed query.
    if (conn_ == c && window_ == window) return fits_;
    if (conn_ && gc_) xcb_free_gc(conn_, gc_);
    conn_ = c;
    window_ = window;
    gc_ = 0;
    fits_ = false;

    // Both requests go out before either reply is awaited, which saves a round trip.
    auto gcookie = xcb_get_geometry(c, window);
    auto acookie = xcb_get_window_attributes(c, window);
    XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, gcookie, nullptr));
    XcbReply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(c, acookie, nullptr));
    if (!g || !a) return false;
    const xcb_setup_t* setup = xcb_get_setup(c);
    const xcb_visualtype_t* v = findVisual(setup, a->visual);
    // The masks, pixel size and byte order must all match, because put() copies the words as they
    // are.
    fits_ = v && v->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
            v->blue_mask == 0xFF && (g->depth == 24 || g->depth == 32) && bitsPerPixel(setup, g->depth) == 32 &&
            setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    if (!fits_) return false;
    depth_ = g->depth;
    gc_ = xcb_generate_id(c);
    std::uint32_t noExposures = 0;
    xcb_create_gc(c, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    if (!shm_.attached() && shmAsked()) shm_.attach(c, kSharedBytes);
    return true;
}

void PixelUpload::put(const Surface& surface, const Rect& area) {
    if (!fits_) return;
    Rect r = area.intersected(surface.bounds());
    if (r.empty()) return;
    if (shm_.put(window_, gc_, depth_, surface, r)) return;
    // A request holds at most this many bytes of pixels.
    std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(conn_)) * 4 - 64;
    int width = r.width();
    int band = std::max(1, static_cast<int>(maxBytes / (static_cast<std::size_t>(width) * 4)));
    for (int top = r.top; top < r.bottom; top += band) {
        int rows = std::min(band, r.bottom - top);
        // Rows of a narrower area are not adjacent in the surface, so they are packed together
        // first.
        rows_.resize(static_cast<std::size_t>(width) * rows);
        for (int y = 0; y < rows; ++y)
            std::memcpy(rows_.data() + static_cast<std::size_t>(y) * width, surface.row(top + y) + r.left,
                        static_cast<std::size_t>(width) * 4);
        xcb_put_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left),
                      static_cast<std::int16_t>(top), 0, depth_, static_cast<std::uint32_t>(rows_.size() * 4),
                      reinterpret_cast<const std::uint8_t*>(rows_.data()));
    }
}

}  // namespace plat::qt
