// Where windows go on a desktop of several monitors (see monitors.h).
#include "user/monitors.h"

#include <algorithm>
#include <limits>

#include "user/user_state.h"

namespace plat::user {

namespace {
// Zero inside the rectangle. Right and bottom are exclusive, so the distance runs to the last
// pixel within: with r.right at 100, p.x = 100 is 1 away. The squares are taken in 64 bits, where
// large coordinates do not overflow.
long long distanceSquared(const Rect& r, Point p) {
    long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - (r.right - 1) : 0;
    long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - (r.bottom - 1) : 0;
    return dx * dx + dy * dy;
}
}  // namespace

Point centreOf(const Rect& r) { return {r.left + r.width() / 2, r.top + r.height() / 2}; }

// The pointer leads into the caller's vector and lasts only as long as that does.
const Monitor* monitorAt(const std::vector<Monitor>& monitors, Point p) {
    for (const Monitor& m : monitors)
        if (m.rect.contains(p)) return &m;
    return nullptr;
}

const Monitor& nearestMonitor(const std::vector<Monitor>& monitors, Point p) {
    const Monitor* best = &monitors.front();
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const Monitor& m : monitors) {
        long long d = distanceSquared(m.rect, p);
        if (d < bestDistance) {
            best = &m;
            bestDistance = d;
        }
    }
    return *best;
}

const Monitor& primaryMonitor(const std::vector<Monitor>& monitors) {
    for (const Monitor& m : monitors)
        if (m.primary) return m;
    return monitors.front();
}

Rect fitInto(const Rect& outer, const Rect& area) {
    // Shrinking comes first so that the upper bounds below cannot fall under the lower ones, which
    // std::clamp requires. For an area from 0 to 1000, a window 300 wide at 900 moves to 700, and
    // one 1200 wide becomes 1000 wide at 0.
    Size size{std::min(outer.width(), area.width()), std::min(outer.height(), area.height())};
    Point p{std::clamp(outer.left, area.left, area.right - size.width),
            std::clamp(outer.top, area.top, area.bottom - size.height)};
    return Rect::fromSize(p, size);
}

Rect keepFound(const std::vector<Monitor>& monitors, const Rect& outer) {
    Point c = centreOf(outer);
    if (monitorAt(monitors, c)) return outer;
    return fitInto(outer, nearestMonitor(monitors, c).work);
}

// ---- Applied to windows ------------------------------------------------------

std::vector<Monitor> desktopMonitors() {
    std::vector<Monitor> m = backend().monitors();
    if (m.empty()) {
        Rect all = Rect::fromSize({0, 0}, backend().screenSize());
        m.push_back(Monitor{all, all, true});
    }
    return m;
}

// Returns a copy, because the list it picks from ends with this call.
Monitor monitorOf(const Window& w) {
    std::vector<Monitor> monitors = desktopMonitors();
    // While a window is minimized or maximized, its outer rectangle is not the place it will
    // return to, so the normal one decides.
    const Rect& r = w.state == ShowState::Normal ? w.outer : w.normal;
    return nearestMonitor(monitors, centreOf(r));
}

void monitorsChanged() {
    std::vector<Monitor> monitors = desktopMonitors();
    // Works on a copy of the order and looks each handle up again, so a window that goes away
    // while others are being moved is passed over.
    std::vector<HWND> windows = userState().windows.zOrder();
    for (HWND h : windows) {
        Window* w = userState().windows.find(h);
        if (!w) continue;
        touch();
        if (w->state == ShowState::Normal) {
            Rect r = keepFound(monitors, w->outer);
            if (r != w->outer) setOuter(h, r, SIZE_RESTORED);
            continue;
        }
        // Mended although it is not on show now: a later restore uses it, and monitorOf goes by it
        // to choose the monitor of a maximized or minimized window.
        w->normal = keepFound(monitors, w->normal);
        Rect r;
        if (w->state == ShowState::Maximized) {
            r = maximizedRect(*w);
            // Fetched again before its state and outer rectangle are read below.
            w = userState().windows.find(h);
            if (!w) continue;
        } else {
            // An icon whose centre is still on a monitor keeps its place; only a lost one is put
            // in a row again.
            if (monitorAt(monitors, centreOf(w->outer))) continue;
            w->iconPlaced = false;  // a new place in its monitor's icon row
            r = iconRect(*w);
        }
        if (r != w->outer)
            setOuter(h, r, w->state == ShowState::Maximized ? SIZE_MAXIMIZED : SIZE_MINIMIZED);
    }
}

}  // namespace plat::user
