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
// Inline: a figure calls it once a row, for rows a few dozen pixels long.
[[gnu::always_inline]] inline bool writeSpan(std::uint32_t* p, int n, std::uint32_t color) {
    // In blocks of a fixed size, which the compiler turns into vector
    // instructions at any optimisation level that vectorises at all. The
    // last block ends where the span ends and may write again pixels the
    // block before it wrote: they were looked at before they were.
    constexpr int kBlock = 8;
    std::uint32_t common[kBlock];
    for (int k = 0; k < kBlock; ++k) common[k] = ~0u;
    auto block = [&](std::uint32_t* q) {
        for (int k = 0; k < kBlock; ++k) common[k] &= q[k];
        for (int k = 0; k < kBlock; ++k) q[k] = color;
    };
    if (n >= kBlock) {
        int i = 0;
        for (; i + kBlock <= n; i += kBlock) block(p + i);
        if (i < n) block(p + n - kBlock);
    } else {
        for (int i = 0; i < n; ++i) {
            common[0] &= p[i];
            p[i] = color;
        }
    }
    std::uint32_t all = ~0u;
    for (int k = 0; k < kBlock; ++k) all &= common[k];
    return (all >> 24) != 0xFF;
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

void Painter::fillKeptRows(const Rect& box, const EllipseShape& shape, std::uint32_t color) {
    const int top = std::max(box.top, 0);
    const int bottom = std::min(box.bottom, surface_->height());
    const int width = surface_->width();
    // The bounding boxes of the spans written and of those that were see-through.
    int left = width, right = 0, first = bottom, last = top;
    int seeLeft = width, seeRight = 0, seeFirst = bottom, seeLast = top;
    std::uint32_t* pixels = top < bottom ? surface_->row(top) : nullptr;
    for (int y = top; y < bottom; ++y, pixels += width) {
        const ShapeRow& r = shape.row(y - box.top);
        const int x0 = std::max(box.left + r.x0, 0);
        const int x1 = std::min(box.left + r.x1, width);
        if (x0 >= x1) continue;
        if (writeSpan(pixels + x0, x1 - x0, color)) {
            seeLeft = std::min(seeLeft, x0);
            seeRight = std::max(seeRight, x1);
            seeFirst = std::min(seeFirst, y);
            seeLast = y + 1;
        }
        written_ += x1 - x0;
        left = std::min(left, x0);
        right = std::max(right, x1);
        first = std::min(first, y);
        last = y + 1;
    }
    if (first < last) dirty_.add({left, first, right, last});
    if (seeFirst < seeLast) seeThrough_.add({seeLeft, seeFirst, seeRight, seeLast});
}

void Painter::fillEllipse(const Rect& box, std::uint32_t color) {
    if (box.empty()) return;
    // Without a clip region, as a tick's pupils are drawn, the kept rows
    // are written straight.
    if (clip_.unlimited() && !inFigure_ && box.height() <= EllipseShape::kMostRows) {
        fillKeptRows(box, EllipseShape::of(box.size()), color);
        return;
    }
    const Rect area = writable();
    const int top = std::max(box.top, area.top);
    const int bottom = std::min(box.bottom, area.bottom);
    figure([&] {
        if (keptRows(box, [&](int y, const ShapeRow& r) { fillSpan(y, box.left + r.x0, box.left + r.x1, color); }))
            return;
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
