/*
 * Measures a grabbed picture by counting pixels that match a colour exactly. readEye scans one
 * half of the client area and averages the pupil's coordinates. Both wink tests go through
 * rightOpen, which reads the two halves and rejects a picture whose right eye shows too little
 * eyeball.
 */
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
    // Without pupil pixels dx and dy stay 0, as for a centred pupil; the pupil count tells the two
    // apart.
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

namespace {
// The two eyeballs, when the right one is open.
bool rightOpen(const Pixels& client, int& left, int& right) {
    if (client.width <= 0) return false;
    left = readEye(client, 0).eyeball;
    right = readEye(client, 1).eyeball;
    return right > client.width * client.height / 20;
}
}  // namespace

bool leftEyeWinks(const Pixels& client) {
    int left = 0, right = 0;
    return rightOpen(client, left, right) && left < right / 20;
}

bool bothEyesOpen(const Pixels& client) {
    int left = 0, right = 0;
    // With 1000 pixels on the right, a left count from 50 to 800 is neither a wink nor open.
    return rightOpen(client, left, right) && left > right * 8 / 10;
}

}  // namespace xh
