// What the virtual desktop's input is made of besides points, buttons and
// keys, for the desktop and whoever drives it: the buttons of a window's
// title bar, and the screen a set of monitors makes.
#pragma once

#include <vector>

#include "backend/backend.h"
#include "geometry/geometry.h"

namespace plat::headless {

enum class SysAction { Minimize, Maximize, Restore, Close };

// The screen a set of monitors makes: from (0, 0) to their right and bottom edges.
Size screenOf(const std::vector<Monitor>& monitors);

}  // namespace plat::headless
