// The rows of an ellipse for one box size, worked out once and kept: an
// ellipse's pixels depend only on its box's width and height (shapes.h), so
// a figure that only moves, as a pupil does, is drawn from the rows its size
// gave the first time. The rows come from EllipseRows and ellipseRow, the
// one statement of the ellipse's pixel rule.
#pragma once

#include <vector>

#include "geometry/geometry.h"
#include "gdi/shapes.h"

namespace plat::gdi {

// One row, as offsets from the box's left edge: the filled figure covers
// [x0, x1), its one-pixel outline [x0, leftEnd) and [rightBegin, x1), its
// inside [leftEnd, rightBegin) (empty when the outline fills the row).
struct ShapeRow {
    int x0 = 0;
    int leftEnd = 0;
    int rightBegin = 0;
    int x1 = 0;
};

class EllipseShape {
public:
    // Boxes up to this height are kept; taller ones are walked row by row.
    static constexpr int kMostRows = 2048;

    // The shape of boxes of `size` (non-empty, at most kMostRows high), made
    // on first use; this thread keeps the last few sizes it asked for. The
    // reference holds until the next call.
    static const EllipseShape& of(Size size);

    Size size() const { return size_; }
    // Row y - box.top of a box of this size.
    const ShapeRow& row(int index) const { return rows_[static_cast<std::size_t>(index)]; }

private:
    explicit EllipseShape(Size size);
    Size size_;
    std::vector<ShapeRow> rows_;
};

}  // namespace plat::gdi
