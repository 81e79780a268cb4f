// Where windows go: frames, size limits, the maximized and minimized
// rectangles, and applying a new outer rectangle.
#include <algorithm>

#include "user/monitors.h"
#include "user/user_state.h"

namespace plat::user {

// The desktop says what frame each style gets: a window manager may frame
// a bare window too.
FrameExtents frameOf(const Window& w) {
    if (w.state == ShowState::Minimized) return {};
    return backend().frameFor(w.style, w.exStyle);
}

Rect clientFromOuter(const Window& w, const Rect& outer) {
    FrameExtents f = frameOf(w);
    Rect c{outer.left + f.left, outer.top + f.top, outer.right - f.right, outer.bottom - f.bottom};
    c.right = std::max(c.right, c.left);
    c.bottom = std::max(c.bottom, c.top);
    return c;
}

MINMAXINFO defaultMinMax(const Window& w) {
    Rect area = monitorOf(w).work;
    FrameExtents f = frameOf(w);
    // A maximized window puts its borders just outside the work area; the
    // caption stays on screen.
    int border = f.bottom;
    MINMAXINFO mmi{};
    mmi.ptMaxPosition = {area.left - f.left, area.top - border};
    mmi.ptMaxSize = {area.width() + f.left + f.right, area.height() + 2 * border};
    FrameExtents standard = backend().frameFor(WS_OVERLAPPEDWINDOW, 0);
    mmi.ptMinTrackSize = {kMinWindowWidth, standard.top + standard.bottom};
    Size screen = backend().screenSize();
    mmi.ptMaxTrackSize = {screen.width + f.left + f.right, screen.height + f.top + f.bottom};
    return mmi;
}

MINMAXINFO queryMinMax(Window& w) {
    MINMAXINFO mmi = defaultMinMax(w);
    deliver(w.hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    return mmi;
}

Rect maximizedRect(Window& w) {
    // The frame of the maximized state decides the rectangle.
    ShowState was = w.state;
    w.state = ShowState::Maximized;
    MINMAXINFO mmi = queryMinMax(w);
    w.state = was;
    return Rect::fromSize({mmi.ptMaxPosition.x, mmi.ptMaxPosition.y}, {mmi.ptMaxSize.x, mmi.ptMaxSize.y});
}

Rect iconRect(Window& w) {
    Monitor monitor = monitorOf(w);
    const Rect& area = monitor.work;
    // An icon remembers its place, while that is on the window's monitor.
    if (w.iconPlaced && !monitor.rect.contains(centreOf(Rect::fromSize(w.iconPos, {kIconSize, kIconSize}))))
        w.iconPlaced = false;
    if (!w.iconPlaced) {
        // The first free slot of the icon row along the bottom of the
        // monitor's work area, from the left.
        int columns = std::max(1, area.width() / kIconSpacing);
        for (int slot = 0;; ++slot) {
            int row = slot / columns;
            Point p{area.left + (slot % columns) * kIconSpacing + (kIconSpacing - kIconSize) / 2,
                    area.bottom - (row + 1) * kIconSpacing + (kIconSpacing - kIconSize) / 2};
            bool taken = false;
            for (HWND h : userState().windows.zOrder()) {
                Window* o = userState().windows.find(h);
                if (o != &w && o->state == ShowState::Minimized && o->iconPos == p) taken = true;
            }
            if (!taken || slot > 1000) {
                w.iconPos = p;
                break;
            }
        }
        w.iconPlaced = true;
    }
    return Rect::fromSize(w.iconPos, {kIconSize, kIconSize});
}

void exposeBeneath(const Rect& screenArea, HWND except) {
    if (screenArea.empty()) return;
    for (HWND h : userState().windows.zOrder()) {
        if (h == except) continue;
        Window* o = userState().windows.find(h);
        if (!o || !o->visible) continue;
        Rect part = o->client.intersected(screenArea);
        if (part.empty()) continue;
        if (o->update.add(part.translated(-o->client.left, -o->client.top))) {
            o->erasePending = true;
            ++userState().counters.invalidations;
            touch();
        }
    }
}

bool setOuter(HWND hwnd, const Rect& outer, UINT sizeKind, bool alwaysSize, bool keepNormal) {
    Window* w = userState().windows.find(hwnd);
    if (!w) return false;
    Rect oldOuter = w->outer;
    Rect oldClient = w->client;
    w->outer = outer;
    w->client = clientFromOuter(*w, outer);
    if (w->state == ShowState::Normal && !keepNormal) w->normal = outer;
    bool sized = w->client.size() != oldClient.size();
    bool moved = w->client.topLeft() != oldClient.topLeft();
    if (sized) {
        w->surface.resize(w->client.width(), w->client.height());
        w->update.clear();
    }
    if (w->visible && (sized || moved)) {
        if (sized) invalidateAll(*w, true);
        exposeBeneath(oldOuter, hwnd);
    }
    if (oldOuter != outer || sized || moved) markDirty(*w);
    if (!w->sizeMoveSent) return true;  // the first show reports both
    if (moved) {
        deliver(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        w = userState().windows.find(hwnd);
        if (!w) return false;
    }
    if (sized || alwaysSize) {
        deliver(hwnd, WM_SIZE, sizeKind, MAKELPARAM(w->client.width(), w->client.height()));
        if (!userState().windows.find(hwnd)) return false;
    }
    return true;
}

}  // namespace plat::user
