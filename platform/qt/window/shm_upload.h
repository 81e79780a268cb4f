// Surface pixels to an X window through memory shared with the X server
// (MIT-SHM): the request carries no pixels, the server copies them out of
// the shared segment. Each put copies its rows into the next free part of
// the segment, which is used as two halves in turn: when the puts pass into
// one half, a question goes to the server (without waiting), and its
// answer, which comes after the server has copied out everything put
// before, is awaited before that half is written again, by when it has
// long been there. Only where
// the server offers the extension and shares memory with us (the same
// machine); otherwise attach() fails and the pixels go in the request.
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>

#include "geometry/geometry.h"
#include "gdi/surface.h"

namespace plat::qt {

class ShmUpload {
public:
    ShmUpload() = default;
    ~ShmUpload();
    ShmUpload(const ShmUpload&) = delete;
    ShmUpload& operator=(const ShmUpload&) = delete;

    // Makes a segment of `bytes` and has the server attach it; false (and
    // nothing kept) where the server has no MIT-SHM or cannot attach it.
    bool attach(xcb_connection_t* c, std::size_t bytes);
    bool attached() const { return base_ != nullptr; }

    // Puts the pixels of `area` (surface coordinates, inside the surface)
    // to the same place in `window` with `gc`; false when the area does not
    // fit in the segment at all (nothing sent).
    bool put(xcb_window_t window, xcb_gcontext_t gc, std::uint8_t depth, const Surface& surface, const Rect& area);

private:
    void detach();
    // Before writing the half that starts at `half`: the answer to the
    // question asked when the puts last entered the other half.
    void awaitHalf(std::size_t half);
    void askAtHalf(std::size_t half);

    xcb_connection_t* conn_ = nullptr;
    std::uint32_t segment_ = 0;
    std::uint8_t* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t next_ = 0;  // where the next put's rows go
    // The question asked when the puts entered each half; 0 for none.
    unsigned asked_[2] = {0, 0};
};

}  // namespace plat::qt
