/*
 * Converts device pixels to Qt's logical ones by dividing by the current ratio, rounding to the
 * nearest for positions and sizes and outwards for areas to repaint.
 */
#include "qt/window/device_pixels.h"

#include <QGuiApplication>

#include <cmath>

namespace plat::qt {

namespace {
// Halves go away from zero: 5 at ratio 2 gives 3.
int down(int v, double r) { return static_cast<int>(std::lround(v / r)); }
}  // namespace

double deviceRatio() { return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0; }

QRect toLogical(const Rect& d) {
    double r = deviceRatio();
    return QRect(QPoint(down(d.left, r), down(d.top, r)), QSize(down(d.width(), r), down(d.height(), r)));
}

QPoint toLogical(Point d) {
    double r = deviceRatio();
    return QPoint(down(d.x, r), down(d.y, r));
}

QRegion coveringLogical(const Rect& d) {
    double r = deviceRatio();
    // Columns 3 to 5 at ratio 2 become 1 to 3, so partly covered logical pixels are included.
    int left = static_cast<int>(std::floor(d.left / r));
    int top = static_cast<int>(std::floor(d.top / r));
    int right = static_cast<int>(std::ceil(d.right / r));
    int bottom = static_cast<int>(std::ceil(d.bottom / r));
    return QRegion(left, top, right - left, bottom - top);
}

}  // namespace plat::qt
