// What a screenshot of the eyes' window shows: for each eye (the left and
// the right half of the client area), its eyeball and pupil pixels and
// where the pupil sits.
#pragma once

#include <cstdint>

#include "x_probe.h"

namespace xh {

constexpr std::uint32_t kEyeball = 0xFFFFFF;  // the start colours
constexpr std::uint32_t kPupil = 0x0000A0;
constexpr std::uint32_t kRim = 0x000000;

struct EyeReading {
    int eyeball = 0;  // eyeball pixels
    int pupil = 0;    // pupil pixels
    // The pupil's centre less the eye's centre (half of the client area).
    double dx = 0;
    double dy = 0;
};

// `client` is a grab of the whole client area; `eye` 0 is the left eye.
EyeReading readEye(const Pixels& client, int eye);

// The wink as one picture shows it, each eye measured against the other
// (a picture of the open eyes taken before is no measure: the window may
// have been settling then): the right eye open, its eyeball a twentieth of
// the client area or more, and the left one closed beside it (under a
// twentieth of the right one's eyeball), or open as much as it (eight
// tenths or more).
bool leftEyeWinks(const Pixels& client);
bool bothEyesOpen(const Pixels& client);

// Pixels of `area` (coordinates in `px`) equal to `color`.
int countColor(const Pixels& px, const XRect& area, std::uint32_t color);

}  // namespace xh
