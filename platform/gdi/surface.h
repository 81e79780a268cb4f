// A window's client surface: 32-bit pixels, 0xAARRGGBB. The alpha byte is
// the painted mask: 0xFF for a pixel the program painted, 0 for one it never
// touched (which shows what lies beneath the window). The layout matches
// QImage::Format_ARGB32 so a backend can present it without conversion.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"

namespace plat {

class Surface {
public:
    static constexpr std::uint32_t kTransparent = 0;

    Surface() = default;
    Surface(int width, int height) { resize(width, height); }

    // Changes the size; every pixel becomes transparent.
    void resize(int width, int height);
    // Every pixel transparent again.
    void clear();

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    std::uint32_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const std::uint32_t* data() const { return pixels_.data(); }

    std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    bool painted(int x, int y) const { return (pixel(x, y) >> 24) != 0; }

    // Converts a COLORREF (0x00bbggrr) to an opaque surface pixel.
    static std::uint32_t fromColorref(COLORREF c) {
        return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
    }
    static COLORREF toColorref(std::uint32_t p) { return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace plat
