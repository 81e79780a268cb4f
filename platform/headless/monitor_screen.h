// The screen a set of monitors makes on the virtual desktop, for the desktop
// and whoever drives it.
#pragma once

#include <vector>

#include "backend/backend.h"
#include "geometry/geometry.h"

namespace plat::headless {

// From (0, 0) to the monitors' right and bottom edges.
Size screenOf(const std::vector<Monitor>& monitors);

}  // namespace plat::headless
