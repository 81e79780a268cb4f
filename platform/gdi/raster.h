// The rasteriser: a painter that writes figures onto a Surface, clipped to
// a ClipRegion and to the surface, keeping the pixels it wrote as a few
// rectangles, the pixels among them that were see-through before, and how
// many it wrote. Colours are surface pixels (0xAARRGGBB). Boxes are
// half-open and used as given (corners in order); an empty box draws
// nothing. The pixel rules of each figure are those of shapes.h and
// stroke.h; an ellipse's rows are those its box's size gave the first time
// (ellipse_shape.h). Everything is written span by span.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/damage_rects.h"
#include "geometry/geometry.h"
#include "gdi/clip_region.h"
#include "gdi/ellipse_shape.h"
#include "gdi/shapes.h"
#include "gdi/surface.h"

namespace plat::gdi {

class Painter {
public:
    explicit Painter(Surface& surface, std::vector<Rect> clip = {});
    // Starts anew on `surface` with `clip`, forgetting what was written;
    // the lists keep the room they had.
    void reset(Surface& surface, const std::vector<Rect>& clip);

    Surface& surface() { return *surface_; }

    // Pixels [x0, x1) of row y.
    void fillSpan(int y, int x0, int x1, std::uint32_t color);
    void setPixel(Point p, std::uint32_t color) { fillSpan(p.y, p.x, p.x + 1, color); }
    void fillRect(const Rect& r, std::uint32_t color);
    // The border of the box drawn with a pen of penWidth (see stroke.h).
    void strokeRect(const Rect& box, int penWidth, std::uint32_t color);
    // Everything the ellipse of the box covers: its inside and its
    // one-pixel outline.
    void fillEllipse(const Rect& box, std::uint32_t color);
    // The ellipse without its one-pixel outline: what a brush fills when
    // the outline is drawn with a pen.
    void fillEllipseInside(const Rect& box, std::uint32_t color);
    void strokeEllipse(const Rect& box, int penWidth, std::uint32_t color);
    // Counterclockwise from the radial through start to the one through end.
    void drawArc(const Rect& box, Point start, Point end, int penWidth, std::uint32_t color);
    // From `from` to `to`, the end pixel excluded.
    void drawLine(Point from, Point to, int penWidth, std::uint32_t color);
    // Draws runs (already disjoint) as they are.
    void fillRuns(const std::vector<Run>& runs, std::uint32_t color);

    // Bounding box of every pixel written so far; empty if none.
    Rect dirty() const { return dirty_.bounds(); }
    // The same pixels in a few pieces, one for each place drawn on apart.
    const DamageRects& dirtyParts() const { return dirty_; }
    // Where pixels that were see-through (alpha 0) were painted: the
    // painted outline grew there, and nowhere else.
    const DamageRects& seeThroughPainted() const { return seeThrough_; }
    long long pixelsWritten() const { return written_; }

private:
    // The rows and columns that can be written at all.
    Rect writable() const;
    void stroke(const std::vector<Run>& path, int penWidth, std::uint32_t color);
    // Runs `draw`, which writes one figure; without a clip region its
    // pixels are one place drawn on, told as their bounding box once the
    // figure is done rather than span by span.
    template <class Draw>
    void figure(Draw&& draw);
    // Adds the span r to `parts`, or within a figure to its `pending` box.
    void note(DamageRects& parts, Rect& pending, const Rect& r);
    // Calls visit(y, row) for the rows of the box's kept shape that can be
    // written; false, and nothing visited, for a box too tall to be kept.
    template <class Visit>
    bool keptRows(const Rect& box, Visit&& visit);
    // Fills the rows of `shape` at `box` with no clip region: the spans
    // are written straight and the damage told once, as one figure's.
    void fillKeptRows(const Rect& box, const EllipseShape& shape, std::uint32_t color);

    Surface* surface_;
    ClipRegion clip_;
    DamageRects dirty_;
    DamageRects seeThrough_;
    bool inFigure_ = false;
    Rect figureDirty_;
    Rect figureSeeThrough_;
    long long written_ = 0;
};

}  // namespace plat::gdi
