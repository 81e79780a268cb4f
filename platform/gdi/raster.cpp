// Span filling and the figures built on it.
#include "gdi/raster.h"

#include <algorithm>

#include "gdi/ellipse_shape.h"
#include "gdi/stroke.h"

namespace plat::gdi {

namespace {
// Writes `color` to [p, p + n) and says whether any of those pixels was
// see-through before. A pixel's alpha is 0xFF or 0 (surface.h), so the
// pixels' common bits hold 0xFF there only when all of them were painted.
bool writeSpan(std::uint32_t* p, int n, std::uint32_t color) {
    // In blocks of a fixed size, which the compiler turns into vector
    // instructions at any optimisation level that vectorises at all.
    constexpr int kBlock = 8;
    // Starts with all bits set and loses each bit that some old pixel lacks. Alphas 0xFF, 0xFF and
    // 0 leave 0 in the top byte, so the span counts as having had a see-through pixel.
    std::uint32_t common = ~0u;
    int i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        // The whole block is read before it is overwritten; the other way round, the old alpha
        // would be lost.
        for (int k = 0; k < kBlock; ++k) common &= p[i + k];
        for (int k = 0; k < kBlock; ++k) p[i + k] = color;
    }
    for (; i < n; ++i) {
        common &= p[i];
        p[i] = color;
    }
    return (common >> 24) != 0xFF;
}
}  // namespace

Painter::Painter(Surface& surface, std::vector<Rect> clip) : surface_(&surface), clip_(clip) {}

void Painter::reset(Surface& surface, const std::vector<Rect>& clip) {
    surface_ = &surface;
    clip_ = ClipRegion(clip);
    dirty_.clear();
    seeThrough_.clear();
    inFigure_ = false;
    written_ = 0;
}

Rect Painter::writable() const {
    return clip_.unlimited() ? surface_->bounds() : clip_.bounds().intersected(surface_->bounds());
}

template <class Draw>
void Painter::figure(Draw&& draw) {
    // With a clip region, spans are noted one by one, because one box around the figure could take
    // in places the clip kept untouched. A figure begun inside another just adds to the outer
    // one's boxes instead of resetting them.
    if (!clip_.unlimited() || inFigure_) {
        draw();
        return;
    }
    inFigure_ = true;
    figureDirty_ = {};
    figureSeeThrough_ = {};
    draw();
    inFigure_ = false;
    dirty_.add(figureDirty_);
    seeThrough_.add(figureSeeThrough_);
}

void Painter::note(DamageRects& parts, Rect& pending, const Rect& r) {
    if (inFigure_) pending = pending.united(r);
    else parts.add(r);
}

void Painter::fillSpan(int y, int x0, int x1, std::uint32_t color) {
    // The row has to be checked before surface_->row(y) is asked for it. Columns are then cut to
    // the surface: on one 100 wide, [-5, 120) becomes [0, 100).
    if (y < 0 || y >= surface_->height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_->width());
    if (x0 >= x1) return;
    std::uint32_t* row = surface_->row(y);
    clip_.clipSpan(y, x0, x1, [&](int a, int b) {
        const Rect span{a, y, b, y + 1};
        // One see-through pixel is enough to note the whole span, so the noted area may include
        // pixels that were already painted.
        if (writeSpan(row + a, b - a, color)) note(seeThrough_, figureSeeThrough_, span);
        // Counts writes, so a pixel painted twice counts twice.
        written_ += b - a;
        note(dirty_, figureDirty_, span);
    });
}

void Painter::fillRuns(const std::vector<Run>& runs, std::uint32_t color) {
    figure([&] {
        for (const Run& r : runs) fillSpan(r.y, r.x0, r.x1, color);
    });
}

void Painter::fillRect(const Rect& r, std::uint32_t color) {
    // Cutting the box first keeps the loop to rows that can be written, however tall the rectangle
    // is.
    const Rect area = r.intersected(writable());
    figure([&] {
        for (int y = area.top; y < area.bottom; ++y) fillSpan(y, area.left, area.right, color);
    });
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

template <class Visit>
bool Painter::keptRows(const Rect& box, Visit&& visit) {
    // Refused before the shape is asked for, so callers can fall back to computing the rows
    // themselves.
    if (box.height() > EllipseShape::kMostRows) return false;
    const Rect area = writable();
    const int top = std::max(box.top, area.top);
    const int bottom = std::min(box.bottom, area.bottom);
    const EllipseShape& shape = EllipseShape::of(box.size());
    // Shapes are kept by size alone, so rows count from the box's top: with box.top at -10,
    // surface row 0 is shape row 10. Columns are likewise relative, which is why the visitors add
    // box.left.
    for (int y = top; y < bottom; ++y) visit(y, shape.row(y - box.top));
    return true;
}

void Painter::fillEllipse(const Rect& box, std::uint32_t color) {
    if (box.empty()) return;
    const Rect area = writable();
    const int top = std::max(box.top, area.top);
    const int bottom = std::min(box.bottom, area.bottom);
    figure([&] {
        if (keptRows(box, [&](int y, const ShapeRow& r) { fillSpan(y, box.left + r.x0, box.left + r.x1, color); }))
            return;
        // The walk starts at the first writable row and next() moves down one row per call, so it
        // has to be called exactly once for each y.
        EllipseRows spans(box, top);
        for (int y = top; y < bottom; ++y) {
            const Run r = spans.next();
            fillSpan(y, r.x0, r.x1, color);
        }
    });
}

void Painter::fillEllipseInside(const Rect& box, std::uint32_t color) {
    if (box.empty()) return;
    const Rect area = writable();
    const int top = std::max(box.top, area.top);
    const int bottom = std::min(box.bottom, area.bottom);
    if (top >= bottom) return;
    figure([&] {
        if (keptRows(box, [&](int y, const ShapeRow& r) {
                fillSpan(y, box.left + r.leftEnd, box.left + r.rightBegin, color);
            }))
            return;
        // Each row's inside depends on its neighbours: walk from the row above.
        const int first = std::max(box.top, top - 1);
        EllipseRows spans(box, first);
        // An empty run stands for the row above the first. That is true when first is box.top;
        // otherwise first is top - 1, which is walked only to supply a neighbour and never
        // painted. With box.top 0 and top 5, row 4 is skipped, and row 5 is split using the real
        // rows 4 and 6.
        Run above{first - 1, 0, 0};
        Run here = spans.next();
        for (int y = first; y < bottom; ++y) {
            // Past the box's last row next() gives an empty run, which makes ellipseRow treat that
            // last row as all outline, with no inside to fill.
            const Run below = spans.next();
            if (y >= top) {
                const Run r = ellipseRow(box, above, here, below).inside();
                fillSpan(y, r.x0, r.x1, color);
            }
            above = here;
            here = below;
        }
    });
}

void Painter::strokeEllipse(const Rect& box, int penWidth, std::uint32_t color) {
    if (box.empty()) return;
    // A one-pixel pen paints the outline itself: its runs are disjoint
    // already, and only the rows that can be written are looked at.
    bool done = false;
    // Widths of 0 and below take this path too, as one-pixel pens.
    if (penWidth <= 1) {
        figure([&] {
            done = keptRows(box, [&](int y, const ShapeRow& r) {
                fillSpan(y, box.left + r.x0, box.left + r.leftEnd, color);
                // When the outline fills the row, the first span has already painted all of it and
                // no right-hand piece is left.
                if (r.rightBegin < r.x1) fillSpan(y, box.left + r.rightBegin, box.left + r.x1, color);
            });
        });
    }
    // Reached by wider pens and by boxes too tall for a kept shape. When kept rows were found,
    // done is true even if none of them was writable.
    if (!done) stroke(ellipseOutline(box), penWidth, color);
}

void Painter::drawArc(const Rect& box, Point start, Point end, int penWidth, std::uint32_t color) {
    if (box.empty()) return;
    // The arc's path is built for the whole box; stroke() then limits it to the writable rows.
    stroke(arcPath(box, start, end), penWidth, color);
}

void Painter::drawLine(Point from, Point to, int penWidth, std::uint32_t color) {
    // When both points are equal the path holds no runs, since the end pixel is excluded.
    stroke(linePath(from, to), penWidth, color);
}

}  // namespace plat::gdi
