// Puts surface pixels straight into an X window (PutImage), device pixel
// for device pixel, when the window's visual stores pixels the way the
// surface does (32 bits, 0xRRGGBB, least significant byte first); the
// surface is then shown without any copy through the toolkit.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "gdi/surface.h"

namespace plat::qt {

class PixelUpload {
public:
    PixelUpload() = default;
    ~PixelUpload();
    PixelUpload(const PixelUpload&) = delete;
    PixelUpload& operator=(const PixelUpload&) = delete;

    // Whether `window` takes the surface's pixels as they are (asked of the
    // server once per window).
    bool fits(xcb_connection_t* c, xcb_window_t window);
    // Sends the pixels of `area` (surface coordinates) to the same place
    // in the window.
    void put(const Surface& surface, const Rect& area);

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_gcontext_t gc_ = 0;
    std::uint8_t depth_ = 0;
    bool fits_ = false;
    std::vector<std::uint32_t> rows_;
};

}  // namespace plat::qt
