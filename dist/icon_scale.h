// Scaling the About box's pixel art to the desktop's icon sizes.
#pragma once

#include "res/resources.h"

namespace plat::dist {

// The square picture `src` at `size` x `size`. Enlarging: each target pixel
// takes the source pixel under its centre (nearest neighbour), so the pixel
// art stays crisp. Shrinking: each target pixel takes the darkest opaque
// pixel of the source pixels it covers, so that one-pixel black lines (the
// frame, the eyes' outlines) survive instead of falling between the
// samples; it is see-through only where all of them are.
Image scaleIcon(const Image& src, int size);

}  // namespace plat::dist
