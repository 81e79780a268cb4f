#include "eye_reading.h"

#include <algorithm>

namespace xh {

EyeReading readEye(const Pixels& client, int eye) {
    EyeReading r;
    int half = client.width / 2;
    int x0 = eye == 0 ? 0 : half;
    int x1 = eye == 0 ? half : client.width;
    double sx = 0, sy = 0;
    for (int y = 0; y < client.height; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::uint32_t p = client.at(x, y);
            if (p == kEyeball) ++r.eyeball;
            if (p == kPupil) {
                ++r.pupil;
                sx += x;
                sy += y;
            }
        }
    }
    if (r.pupil > 0) {
        r.dx = sx / r.pupil - (x0 + (x1 - x0) / 2.0);
        r.dy = sy / r.pupil - client.height / 2.0;
    }
    return r;
}

int countColor(const Pixels& px, const XRect& area, std::uint32_t color) {
    int n = 0;
    for (int y = std::max(0, area.y); y < std::min(px.height, area.bottom()); ++y)
        for (int x = std::max(0, area.x); x < std::min(px.width, area.right()); ++x)
            if (px.at(x, y) == color) ++n;
    return n;
}

}  // namespace xh
