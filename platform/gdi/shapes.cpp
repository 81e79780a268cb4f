// Pixel geometry of ellipses, arcs, lines and rectangle outlines.
//
// Ellipse rows are computed in doubled coordinates relative to the box's
// centre, so that pixel centres and the centre of an even-sized box are all
// integers: a pixel centre of column x lies at X = 2x + 1 - (left + right).
// The ideal ellipse runs through the centres of the box's outermost pixels
// (the right and bottom coordinates are not the figure's): its semi-axes
// are A = W - 1 and B = H - 1 (W and H the box's width and height). A pixel
// belongs to the figure when the point half a pixel from its centre
// towards the ellipse's centre, across its row or along it, lies inside:
// (|X| - 1)²B² + Y²A² <= A²B² or X²B² + (|Y| - 1)²A² <= A²B², all in exact
// integer arithmetic. A single row is found with one square root and a check;
// EllipseRows walks consecutive rows by stepping the previous row's extent.
// Nothing is tested pixel by pixel.
#include "gdi/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace plat::gdi {
namespace {

__extension__ typedef unsigned __int128 Wide;

// Largest x in [0, w) with x²h² <= rhs, where rhs < w²h² fits in U.
template <class U>
long long largestFitting(long long w, long long h, U rhs) {
    const U h2 = static_cast<U>(h) * static_cast<U>(h);
    auto fits = [&](long long x) { return static_cast<U>(x) * static_cast<U>(x) * h2 <= rhs; };
    long long x = static_cast<long long>(std::sqrt(static_cast<double>(rhs)) / static_cast<double>(h));
    x = std::clamp(x, 0LL, w - 1);
    while (x > 0 && !fits(x)) --x;
    while (x + 1 < w && fits(x + 1)) ++x;
    return x;
}

// x rounded down to the doubled offsets of pixel centres (the parity of
// w - 1), and at least the middle column(s).
long long onLattice(long long w, long long x) {
    if (((x ^ (w - 1)) & 1) != 0) --x;
    return std::max(x, (w - 1) & 1);
}

// Row y of the box's ellipse when its doubled half-extent is x.
Run spanOf(const Rect& box, int y, long long x) {
    const long long inset = (static_cast<long long>(box.right) - box.left - 1 - x) / 2;
    return {y, static_cast<int>(box.left + inset), static_cast<int>(box.right - inset)};
}

long long rowOffset(const Rect& box, int y) {
    return 2 * (static_cast<long long>(y) - box.top) + 1 - (static_cast<long long>(box.bottom) - box.top);
}

// Largest doubled offset X >= 0 (at most w - 1) of a pixel centre of the
// figure on the line at doubled offset y (1 < |y| < h).
long long halfExtentBeforeRounding(long long w, long long h, long long y) {
    const long long a = w - 1, b = h - 1, ay = y < 0 ? -y : y;
    long long across = 0, along = 0;
    if (w <= 0xFFFF && h <= 0xFFFF) {
        // A²B² < 2^64: every product fits in 64 bits.
        using U = std::uint64_t;
        const U a2 = static_cast<U>(a) * static_cast<U>(a);
        across = largestFitting<U>(w, b, a2 * static_cast<U>(b * b - y * y)) + 1;
        along = largestFitting<U>(w, b, a2 * static_cast<U>(b * b - (ay - 1) * (ay - 1)));
    } else {
        const Wide a2 = static_cast<Wide>(a) * static_cast<Wide>(a);
        const Wide b2 = static_cast<Wide>(b) * static_cast<Wide>(b);
        across = largestFitting<Wide>(w, b, a2 * (b2 - static_cast<Wide>(y * y))) + 1;
        along = largestFitting<Wide>(w, b, a2 * (b2 - static_cast<Wide>((ay - 1) * (ay - 1))));
    }
    return std::min(std::max(across, along), w - 1);
}

// The same, of the same parity as w - 1: the largest pixel-centre offset.
long long halfExtent(long long w, long long h, long long y) {
    if (y >= -1 && y <= 1) return w - 1;  // the middle row(s) span the box
    return onLattice(w, halfExtentBeforeRounding(w, h, y));
}

struct Vec {
    long long x = 0;
    long long y = 0;
};

long long cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
long long dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

// Angles measured counterclockwise from the reference direction `ref`.
class SweepOrder {
public:
    explicit SweepOrder(Vec ref) : ref_(ref) {}
    // True when a comes strictly before b.
    bool less(Vec a, Vec b) const {
        const int ha = half(a), hb = half(b);
        if (ha != hb) return ha < hb;
        return cross(a, b) > 0;
    }

private:
    // 0 for angles in [0, pi), 1 for [pi, 2 pi).
    int half(Vec v) const {
        const long long c = cross(ref_, v);
        return (c > 0 || (c == 0 && dot(ref_, v) > 0)) ? 0 : 1;
    }
    Vec ref_;
};

// Appends pixel (x, y) to runs, extending the last run when it touches it.
void addPixel(std::vector<Run>& runs, int x, int y) {
    if (!runs.empty()) {
        Run& last = runs.back();
        if (last.y == y && x == last.x1) {
            ++last.x1;
            return;
        }
        if (last.y == y && x == last.x0 - 1) {
            --last.x0;
            return;
        }
    }
    runs.push_back({y, x, x + 1});
}

}  // namespace

Rect normalizedBox(int left, int top, int right, int bottom) {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

Run ellipseSpan(const Rect& box, int y) {
    const long long w = static_cast<long long>(box.right) - box.left;
    const long long h = static_cast<long long>(box.bottom) - box.top;
    return spanOf(box, y, halfExtent(w, h, rowOffset(box, y)));
}

EllipseRow ellipseRow(const Rect& box, const Run& above, const Run& here, const Run& below) {
    EllipseRow row;
    row.full = here;
    // The neighbour row further from the centre; the middle row of an odd
    // height has two equal ones.
    const Run& out = rowOffset(box, here.y) > 0 ? below : above;
    if (out.empty()) {
        row.leftEnd = row.rightBegin = row.full.x1;
        return row;
    }
    row.leftEnd = std::max(row.full.x0 + 1, out.x0);
    row.rightBegin = std::min(row.full.x1 - 1, out.x1);
    if (row.leftEnd >= row.rightBegin) row.leftEnd = row.rightBegin = row.full.x1;
    return row;
}

EllipseRows::EllipseRows(const Rect& box, int firstRow)
    : box_(box),
      y_(firstRow),
      w_(static_cast<long long>(box.right) - box.left),
      h_(static_cast<long long>(box.bottom) - box.top),
      direct_(w_ > 0xFFFF || h_ > 0xFFFF) {
    if (!direct_ && y_ >= box_.top && y_ < box_.bottom) {
        const long long dy = rowOffset(box_, y_);
        x_ = (dy >= -1 && dy <= 1) ? w_ - 1 : halfExtentBeforeRounding(w_, h_, dy);
    }
}

Run EllipseRows::next() {
    const int y = y_++;
    if (y < box_.top || y >= box_.bottom) return {y, 0, 0};
    if (direct_) return ellipseSpan(box_, y);
    const long long dy = rowOffset(box_, y);
    if (dy >= -1 && dy <= 1) {
        x_ = w_ - 1;
        return spanOf(box_, y, x_);
    }
    using U = std::uint64_t;
    const long long ady = dy < 0 ? -dy : dy;
    const U b2 = static_cast<U>(h_ - 1) * static_cast<U>(h_ - 1);
    const U a2 = static_cast<U>(w_ - 1) * static_cast<U>(w_ - 1);
    const U across = a2 * (b2 - static_cast<U>(dy * dy));
    const U along = a2 * (b2 - static_cast<U>((ady - 1) * (ady - 1)));
    auto fits = [&](long long x) {
        return (x >= 1 && static_cast<U>(x - 1) * static_cast<U>(x - 1) * b2 <= across) ||
               static_cast<U>(x) * static_cast<U>(x) * b2 <= along;
    };
    if (dy < 0) {
        while (x_ + 1 < w_ && fits(x_ + 1)) ++x_;  // widening towards the middle
    } else {
        while (x_ > 0 && !fits(x_)) --x_;  // narrowing away from it
    }
    return spanOf(box_, y, onLattice(w_, x_));
}

std::vector<Run> ellipseOutline(const Rect& box) {
    std::vector<Run> runs;
    if (box.empty()) return runs;
    runs.reserve(static_cast<std::size_t>(box.height()) * 2);
    EllipseRows spans(box, box.top);
    Run above{box.top - 1, 0, 0};
    Run here = spans.next();
    for (int y = box.top; y < box.bottom; ++y) {
        const Run below = spans.next();
        const EllipseRow row = ellipseRow(box, above, here, below);
        runs.push_back({y, row.full.x0, row.leftEnd});
        if (row.rightBegin < row.full.x1) runs.push_back({y, row.rightBegin, row.full.x1});
        above = here;
        here = below;
    }
    return runs;
}

std::vector<Run> arcPath(const Rect& box, Point start, Point end) {
    std::vector<Run> runs;
    if (box.empty()) return runs;
    const long long cx2 = static_cast<long long>(box.left) + box.right;
    const long long cy2 = static_cast<long long>(box.top) + box.bottom;
    // Directions with y pointing up, so counterclockwise on screen is the
    // positive sense of rotation.
    auto radial = [&](Point p) {
        Vec v{2LL * p.x - cx2, cy2 - 2LL * p.y};
        if (v.x == 0 && v.y == 0) v.x = 1;
        return v;
    };
    const Vec from = radial(start);
    const Vec to = radial(end);
    const bool whole = cross(from, to) == 0 && dot(from, to) > 0;
    const SweepOrder order(from);

    for (const Run& run : ellipseOutline(box)) {
        const long long vy = cy2 - (2LL * run.y + 1);
        for (int x = run.x0; x < run.x1; ++x) {
            const Vec v{2LL * x + 1 - cx2, vy};
            const bool onCentre = v.x == 0 && v.y == 0;
            if (whole || onCentre || !order.less(to, v)) addPixel(runs, x, run.y);
        }
    }
    return runs;
}

std::vector<Run> linePath(Point from, Point to) {
    std::vector<Run> runs;
    const long long dx = std::llabs(static_cast<long long>(to.x) - from.x);
    const long long dy = std::llabs(static_cast<long long>(to.y) - from.y);
    const int sx = from.x < to.x ? 1 : -1;
    const int sy = from.y < to.y ? 1 : -1;
    long long err = dx - dy;
    int x = from.x;
    int y = from.y;
    while (x != to.x || y != to.y) {
        addPixel(runs, x, y);
        const long long e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
    return runs;
}

std::vector<Run> rectOutline(const Rect& box) {
    std::vector<Run> runs;
    if (box.empty()) return runs;
    for (int y = box.top; y < box.bottom; ++y) {
        const bool edgeRow = y == box.top || y == box.bottom - 1;
        if (edgeRow || box.width() <= 2) {
            runs.push_back({y, box.left, box.right});
        } else {
            runs.push_back({y, box.left, box.left + 1});
            runs.push_back({y, box.right - 1, box.right});
        }
    }
    return runs;
}

}  // namespace plat::gdi
