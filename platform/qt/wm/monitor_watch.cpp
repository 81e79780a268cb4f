/*
 * Builds the monitor list afresh at each call, from Qt's screens and the root window's properties,
 * and keeps no copy of it. Qt's screen signals only run the callback, which carries no details of
 * the change.
 */
#include "qt/wm/monitor_watch.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdint>
#include <utility>

namespace plat::qt {

MonitorWatch::MonitorWatch(X11& x11, std::function<void()> changed) : x11_(x11), changed_(std::move(changed)) {
    // Screens that exist already give no screenAdded, so they are followed here.
    for (QScreen* s : QGuiApplication::screens()) follow(s);
    QObject::connect(qGuiApp, &QGuiApplication::screenAdded, &context_, [this](QScreen* s) {
        follow(s);
        changed_();
    });
    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, &context_, [this](QScreen*) { changed_(); });
    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, &context_, [this](QScreen*) { changed_(); });
}

void MonitorWatch::follow(QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, &context_, [this](const QRect&) { changed_(); });
}

Rect MonitorWatch::netWorkArea() {
    Rect root = Rect::fromSize({0, 0}, x11_.rootSize());
    auto area = x11_.property32(x11_.root(), x11_.atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    // Each desktop has four numbers in a row: x, y, width and height. Fewer than four make no
    // area, so the root stands in.
    if (area.size() < 4) return root;
    std::size_t desktop = 0;
    auto current = x11_.property32(x11_.root(), x11_.atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    if (!current.empty() && current[0] * 4 + 4 <= area.size()) desktop = current[0];
    const std::uint32_t* a = area.data() + desktop * 4;
    Rect r = Rect::fromSize({static_cast<int>(a[0]), static_cast<int>(a[1])},
                            {static_cast<int>(a[2]), static_cast<int>(a[3])});
    r = r.intersected(root);
    // An area with no overlap, such as four zeros, gives the root too.
    return r.empty() ? root : r;
}

std::vector<Monitor> MonitorWatch::monitors() {
    Rect work = netWorkArea();
    std::vector<Monitor> out;
    QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* s : QGuiApplication::screens()) {
        // Qt keeps a screen's top-left corner in device pixels and scales its size.
        QRect g = s->geometry();
        double ratio = s->devicePixelRatio();
        Monitor m;
        // At a ratio of 1.5, a width of 1280 becomes 1920 device pixels; rounding takes up the
        // fraction that other ratios leave.
        m.rect = Rect::fromSize({g.x(), g.y()}, {static_cast<int>(std::lround(g.width() * ratio)),
                                                 static_cast<int>(std::lround(g.height() * ratio))});
        if (m.rect.empty()) continue;
        m.work = m.rect.intersected(work);
        if (m.work.empty()) m.work = m.rect;
        m.primary = s == primary;
        out.push_back(m);
    }
    // The list is thus never empty, even when each screen was skipped for its empty rectangle.
    if (out.empty()) {
        Rect root = Rect::fromSize({0, 0}, x11_.rootSize());
        out.push_back(Monitor{root, work.intersected(root), true});
    }
    return out;
}

}  // namespace plat::qt
