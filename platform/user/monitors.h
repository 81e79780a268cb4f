// Where windows go on a desktop of several monitors. The first part is pure
// geometry over a list of monitors; the second applies it to the windows.
//
// The rules: a window whose outer rectangle has its centre on no monitor is
// lost. When a window is created, restored, or the monitors change, a lost
// window is moved the shortest way onto the monitor nearest its centre,
// wholly inside that monitor's work area (and shrunk only if it is larger
// than the work area); a window with its centre on a monitor stays where it
// is, even partly off the desktop's left or top edge. A window maximizes
// onto the work area of the monitor that holds its centre, and minimizes
// into that monitor's icon row.
#pragma once

#include <vector>

#include "backend/backend.h"

namespace plat::user {

struct Window;

// The centre of a rectangle (rounded towards its top-left corner).
Point centreOf(const Rect& r);
// The monitor that shows `p`, or null.
const Monitor* monitorAt(const std::vector<Monitor>& monitors, Point p);
// The monitor that shows `p`, else the one nearest to it (the first of
// equally near ones). `monitors` must not be empty.
const Monitor& nearestMonitor(const std::vector<Monitor>& monitors, Point p);
// The primary monitor (the first if none says it is).
const Monitor& primaryMonitor(const std::vector<Monitor>& monitors);
// `outer` moved the shortest way into `area`, shrunk first where it is larger.
Rect fitInto(const Rect& outer, const Rect& area);
// `outer` unchanged when a monitor holds its centre; else fitted into the
// work area of the monitor nearest its centre.
Rect keepFound(const std::vector<Monitor>& monitors, const Rect& outer);

// ---- The desktop's monitors, applied to windows ---------------------------

// The backend's monitors (one that shows the whole screen if it has none).
std::vector<Monitor> desktopMonitors();
// The monitor a window belongs to: the one that holds the centre of its
// outer rectangle (of its normal rectangle while it is minimized or
// maximized), else the nearest.
Monitor monitorOf(const Window& w);
// After the monitors changed: every lost window (or icon) comes back onto a
// monitor, and every maximized window fills its monitor's work area again.
void monitorsChanged();

}  // namespace plat::user
