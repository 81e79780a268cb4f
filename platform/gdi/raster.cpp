// Span filling and the figures built on it.
#include "gdi/raster.h"

#include <algorithm>

#include "gdi/stroke.h"

namespace plat::gdi {

Painter::Painter(Surface& surface, std::vector<Rect> clip) : surface_(surface), clip_(clip) {}

Rect Painter::writable() const {
    return clip_.unlimited() ? surface_.bounds() : clip_.bounds().intersected(surface_.bounds());
}

void Painter::fillSpan(int y, int x0, int x1, std::uint32_t color) {
    if (y < 0 || y >= surface_.height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_.width());
    if (x0 >= x1) return;
    std::uint32_t* row = surface_.row(y);
    clip_.clipSpan(y, x0, x1, [&](int a, int b) {
        std::fill(row + a, row + b, color);
        written_ += b - a;
        dirty_.add({a, y, b, y + 1});
    });
}

void Painter::fillRuns(const std::vector<Run>& runs, std::uint32_t color) {
    for (const Run& r : runs) fillSpan(r.y, r.x0, r.x1, color);
}

void Painter::fillRect(const Rect& r, std::uint32_t color) {
    const Rect area = r.intersected(writable());
    for (int y = area.top; y < area.bottom; ++y) fillSpan(y, area.left, area.right, color);
}

void Painter::stroke(const std::vector<Run>& path, int penWidth, std::uint32_t color) {
    const Rect area = writable();
    if (area.empty()) return;
    fillRuns(strokeRuns(path, penWidth, area.top, area.bottom), color);
}

void Painter::strokeRect(const Rect& box, int penWidth, std::uint32_t color) {
    if (box.empty()) return;
    stroke(rectOutline(box), penWidth, color);
}

void Painter::fillEllipse(const Rect& box, std::uint32_t color) {
    if (box.empty()) return;
    const Rect area = writable();
    const int top = std::max(box.top, area.top);
    const int bottom = std::min(box.bottom, area.bottom);
    EllipseRows spans(box, top);
    for (int y = top; y < bottom; ++y) {
        const Run r = spans.next();
        fillSpan(y, r.x0, r.x1, color);
    }
}

void Painter::fillEllipseInside(const Rect& box, std::uint32_t color) {
    if (box.empty()) return;
    const Rect area = writable();
    const int top = std::max(box.top, area.top);
    const int bottom = std::min(box.bottom, area.bottom);
    if (top >= bottom) return;
    // Each row's inside depends on its neighbours: walk from the row above.
    const int first = std::max(box.top, top - 1);
    EllipseRows spans(box, first);
    Run above{first - 1, 0, 0};
    Run here = spans.next();
    for (int y = first; y < bottom; ++y) {
        const Run below = spans.next();
        if (y >= top) {
            const Run r = ellipseRow(box, above, here, below).inside();
            fillSpan(y, r.x0, r.x1, color);
        }
        above = here;
        here = below;
    }
}

void Painter::strokeEllipse(const Rect& box, int penWidth, std::uint32_t color) {
    if (box.empty()) return;
    stroke(ellipseOutline(box), penWidth, color);
}

void Painter::drawArc(const Rect& box, Point start, Point end, int penWidth, std::uint32_t color) {
    if (box.empty()) return;
    stroke(arcPath(box, start, end), penWidth, color);
}

void Painter::drawLine(Point from, Point to, int penWidth, std::uint32_t color) {
    stroke(linePath(from, to), penWidth, color);
}

}  // namespace plat::gdi
