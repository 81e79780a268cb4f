// The program sees device pixels (those of the X server); Qt geometry is in
// logical pixels, device pixels divided by Qt's scale factor.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>

#include "geometry/geometry.h"

namespace plat::qt {

// Qt's device pixel ratio for our windows (1 unless Qt scales).
double deviceRatio();

QRect toLogical(const Rect& device);
QPoint toLogical(Point device);
// The logical area that covers the device rectangle (rounded outwards).
QRegion coveringLogical(const Rect& device);

}  // namespace plat::qt
