/*
 * Turns the compositor's pointer reports into root-window pixels and raises news only when the
 * position or the buttons changed.
 */
#include "qt/pointer/pointer_feed.h"

#include <cmath>

namespace plat::qt {

Point compositorToRoot(double x, double y, double width, double height, Size root) {
    // Equal or unknown sizes need no scaling; otherwise x = 100 of width 1920 on a 3840-pixel root
    // becomes 200.
    if (width <= 0 || height <= 0 || (std::lround(width) == root.width && std::lround(height) == root.height))
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    return {static_cast<int>(std::lround(x * root.width / width)),
            static_cast<int>(std::lround(y * root.height / height))};
}

void PointerFeed::take(const double (&v)[5]) {
    heardAt_ = Clock::now();
    Point p = compositorToRoot(v[0], v[1], v[2], v[3], rootSize_());
    std::optional<std::uint16_t> buttons;
    // A negative value leaves the buttons untold, which differs from 0, none held.
    if (v[4] >= 0) buttons = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v[4]) & 0x0700u);
    if (known_ && p == position_ && buttons == buttons_) return;
    known_ = true;
    position_ = p;
    buttons_ = buttons;
    news_ = true;
    if (newsCallback_) newsCallback_();
}

}  // namespace plat::qt
