/*
 * Builds a Qt cursor from a cursor resource by copying its pixels row by row, with the arrow
 * standing in for an image without a positive width and height.
 */
#include "qt/window/cursor_image.h"

#include <QImage>
#include <QPixmap>

#include <cstddef>

namespace plat::qt {

QCursor toQCursor(const CursorImage* cursor) {
    if (!cursor || cursor->image.width <= 0 || cursor->image.height <= 0) return QCursor(Qt::ArrowCursor);
    const Image& im = cursor->image;
    QImage image(im.width, im.height, QImage::Format_ARGB32);
    for (int y = 0; y < im.height; ++y) {
        // Rows are fetched singly because QImage sets its own row stride.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < im.width; ++x) line[x] = im.pixels[static_cast<std::size_t>(y) * im.width + x];
    }
    return QCursor(QPixmap::fromImage(image), cursor->hotspot.x, cursor->hotspot.y);
}

}  // namespace plat::qt
