// The pixel geometry of the figures GDI draws: which pixels an ellipse, its
// outline, an arc, a line or a rectangle outline covers. Pure arithmetic on
// rows of pixels; nothing here touches a surface.
//
// Rules:
// - A box is half-open: it includes its left and top edges and excludes its
//   right and bottom ones, so the box (0,0,10,10) covers columns and rows
//   0..9. An empty box covers nothing.
// - The filled ellipse of a box is drawn on the ideal ellipse through the
//   centres of the box's outermost pixels: the box's right and bottom
//   coordinates are not part of the figure, so it spans right - left
//   columns and bottom - top rows. A pixel belongs to it when the point half
//   a pixel from its centre towards the ellipse's centre, across its row or
//   along its column, lies inside that ellipse (the pixel nearest the curve
//   in each row and each column). The whole middle row(s) and middle
//   column(s) belong to it as well, so that a thin ellipse still touches
//   every edge of its box. It is symmetric in its box and under exchange of
//   x and y.
// - The one-pixel outline is the boundary of the filled ellipse: its pixels
//   that have a 4-neighbour outside it. It is a closed 8-connected curve.
// - An arc is the part of the outline whose pixel centres lie in the angle
//   swept counterclockwise on screen (y grows downwards) from the radial
//   through the start point to the radial through the end point, both
//   radials from the box's centre and both ends included. Equal radials
//   sweep the whole ellipse; a point on the centre stands for 3 o'clock.
// - A line runs from its start pixel to its end pixel (Bresenham), without
//   the end pixel.
#pragma once

#include <vector>

#include "geometry/geometry.h"

namespace plat::gdi {

// A horizontal run of pixels in row y: columns [x0, x1).
struct Run {
    int y = 0;
    int x0 = 0;
    int x1 = 0;
    bool empty() const { return x1 <= x0; }
    friend bool operator==(const Run&, const Run&) = default;
};

// A figure's box from two corners given in any order.
Rect normalizedBox(int left, int top, int right, int bottom);

// One row of an ellipse: the filled figure covers [full.x0, full.x1); its
// outline is [full.x0, leftEnd) and [rightBegin, full.x1); what lies between
// (inside()) is the inside, empty when the outline fills the row.
struct EllipseRow {
    Run full;
    int leftEnd = 0;
    int rightBegin = 0;
    Run inside() const { return {full.y, leftEnd, rightBegin}; }
    bool outlineIsWholeRow() const { return leftEnd >= rightBegin; }
};

// The filled ellipse of a non-empty box in row y, box.top <= y < box.bottom.
Run ellipseSpan(const Rect& box, int y);
// The same row split into outline and inside, from the filled spans of row
// `here` and the rows above and below it (an empty run for a row outside
// the box).
EllipseRow ellipseRow(const Rect& box, const Run& above, const Run& here, const Run& below);

// The filled spans of an ellipse row after row, from `firstRow` down, the
// same as ellipseSpan gives. Each row is found from the one before in a
// few integer steps, so walking a whole figure costs about its width plus
// its height.
class EllipseRows {
public:
    EllipseRows(const Rect& box, int firstRow);
    // The span of the next row; an empty run once past the box.
    Run next();

private:
    Rect box_;
    int y_;
    long long w_;
    long long h_;
    long long x_ = 0;  // largest fitting doubled half-extent before rounding
    bool direct_;      // too big for 64-bit steps: each row computed alone
};

// The one-pixel outline of the ellipse, as runs ordered by row.
std::vector<Run> ellipseOutline(const Rect& box);
// The part of that outline swept counterclockwise from the radial through
// start to the radial through end.
std::vector<Run> arcPath(const Rect& box, Point start, Point end);
// The pixels of the line from `from` to `to`, end pixel excluded.
std::vector<Run> linePath(Point from, Point to);
// The border pixels of a box: its first and last rows and columns.
std::vector<Run> rectOutline(const Rect& box);

}  // namespace plat::gdi
