// Pixel storage of a window's client surface.
#include "gdi/surface.h"

#include <algorithm>

namespace plat {

void Surface::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), kTransparent);
}

void Surface::clear() { std::fill(pixels_.begin(), pixels_.end(), kTransparent); }

}  // namespace plat
