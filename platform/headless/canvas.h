// Drawing on an Image for the desktop's own pictures (frames, menus,
// dialogs): opaque rectangles, outlines and text, clipped to the image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "geometry/geometry.h"
#include "headless/bitmap_font.h"
#include "res/resources.h"

namespace plat::headless {

class Canvas {
public:
    // An image of `size` filled with the opaque colour `rgb`.
    Canvas(Size size, std::uint32_t rgb) {
        image_.width = std::max(0, size.width);
        image_.height = std::max(0, size.height);
        image_.pixels.assign(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height),
                             0xFF000000u | rgb);
    }

    Rect bounds() const { return {0, 0, image_.width, image_.height}; }

    void fill(const Rect& r, std::uint32_t rgb) {
        Rect c = r.intersected(bounds());
        for (int y = c.top; y < c.bottom; ++y)
            std::fill_n(image_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image_.width + c.left, c.width(),
                        0xFF000000u | rgb);
    }

    // An outline `thickness` pixels wide just inside `r`.
    void frame(const Rect& r, std::uint32_t rgb, int thickness = 1) {
        for (int i = 0; i < thickness; ++i) {
            Rect k{r.left + i, r.top + i, r.right - i, r.bottom - i};
            if (k.empty()) return;
            fill({k.left, k.top, k.right, k.top + 1}, rgb);
            fill({k.left, k.bottom - 1, k.right, k.bottom}, rgb);
            fill({k.left, k.top, k.left + 1, k.bottom}, rgb);
            fill({k.right - 1, k.top, k.right, k.bottom}, rgb);
        }
    }

    void text(int x, int y, std::string_view s, std::uint32_t rgb, const Rect& clip, int underline = -1) {
        font::drawText(image_, x, y, s, rgb, clip.intersected(bounds()), underline);
    }

    // Copies `src`'s opaque pixels with its top-left corner at `at`.
    void blit(const Image& src, Point at, const Rect& clip) {
        Rect c = clip.intersected(bounds());
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                std::uint32_t p = src.pixels[static_cast<std::size_t>(y) * src.width + x];
                Point d{at.x + x, at.y + y};
                if ((p >> 24) != 0 && c.contains(d))
                    image_.pixels[static_cast<std::size_t>(d.y) * image_.width + d.x] = 0xFF000000u | p;
            }
    }

    Image& image() { return image_; }
    Image take() { return std::move(image_); }

private:
    Image image_;
};

}  // namespace plat::headless
