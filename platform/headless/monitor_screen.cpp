/*
 * Takes the largest right and bottom edges: 1024 x 768 with 800 x 600 to its right gives 1824 x
 * 768.
 */
#include "headless/monitor_screen.h"

#include <algorithm>

namespace plat::headless {

Size screenOf(const std::vector<Monitor>& monitors) {
    Size s;
    for (const Monitor& m : monitors) s = {std::max(s.width, m.rect.right), std::max(s.height, m.rect.bottom)};
    return s;
}

}  // namespace plat::headless
