/*
 * Resamples a picture to a square, choosing one method for the whole image: centre sampling if
 * neither side shrinks, otherwise a search of each target pixel's source block. Colours are
 * picked, never blended.
 */
#include "icon_scale.h"

#include <algorithm>
#include <cstdint>

namespace plat::dist {

namespace {

std::uint32_t pixelAt(const Image& src, int x, int y) { return src.pixels[static_cast<std::size_t>(y) * src.width + x]; }

std::uint32_t darkestOpaque(const Image& src, int x0, int y0, int x1, int y1) {
    std::uint32_t best = 0;
    // Above the largest possible weight, 255 * 1000, so the first pixel that is not fully
    // transparent wins; with none, the result stays 0.
    int bestLight = 1 << 30;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint32_t p = pixelAt(src, x, y);
            if ((p >> 24) == 0) continue;
            int light = 299 * static_cast<int>((p >> 16) & 0xFF) + 587 * static_cast<int>((p >> 8) & 0xFF) +
                        114 * static_cast<int>(p & 0xFF);
            if (light < bestLight) {
                bestLight = light;
                best = p;
            }
        }
    return best;
}

}  // namespace

Image scaleIcon(const Image& src, int size) {
    Image out;
    out.width = size;
    out.height = size;
    out.pixels.reserve(static_cast<std::size_t>(size) * size);
    const bool enlarge = size >= src.width && size >= src.height;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (enlarge) {
                // Doubling keeps the half-pixel centre in integers: from 32 to 64, x = 63 gives
                // 127 * 32 / 128 = 31, the last column.
                out.pixels.push_back(pixelAt(src, (2 * x + 1) * src.width / (2 * size), (2 * y + 1) * src.height / (2 * size)));
            } else {
                // The minimum of one column matters when only the height shrinks: width 16 at size
                // 32 gives 0 to 0 for x = 0, widened to 0 to 1.
                int x0 = x * src.width / size, x1 = std::max(x0 + 1, (x + 1) * src.width / size);
                int y0 = y * src.height / size, y1 = std::max(y0 + 1, (y + 1) * src.height / size);
                out.pixels.push_back(darkestOpaque(src, x0, y0, x1, y1));
            }
        }
    return out;
}

}  // namespace plat::dist
