// The buttons of a window's title bar on the virtual desktop, as its driver
// presses them.
#pragma once

namespace plat::headless {

enum class SysAction { Minimize, Maximize, Restore, Close };

}  // namespace plat::headless
