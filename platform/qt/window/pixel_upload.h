// Puts surface pixels straight into an X window, device pixel for device
// pixel, when the window's visual stores pixels the way the surface does
// (32 bits, 0xRRGGBB, least significant byte first); the surface is then
// shown without any copy through the toolkit. The pixels go in the request
// (PutImage); with RAVIREDA_SHM=1 in the environment they go through memory
// shared with the server (ShmUpload) where it offers that. Side by side on
// Xvfb the shared memory cost both the program and the server more than
// PutImage for a frame's two small pieces (docs/performance.md).
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "gdi/surface.h"
#include "qt/window/shm_upload.h"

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
    ShmUpload shm_;
};

}  // namespace plat::qt
