// Ellipse: which pixels the outline and the inside cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "canvas.h"
#include "gdi/ellipse_shape.h"
#include "gdi/shapes.h"

namespace {

using namespace gditest;
using plat::Rect;

// The 10x10 box sits in the canvas with a border of one pixel. Right and bottom are exclusive, so
// the last painted column and row are 10, not 11. The outline closes around the fill without a gap
// or a see-through pixel between them.
TEST(Ellipse, PenOutlinesAndBrushFillsTheInside) {
    Canvas c(12, 12);
    c.usePen(PS_SOLID, 1, kBlack);
    c.useBrush(kRed);
    EXPECT_TRUE(Ellipse(c.hdc, 1, 1, 11, 11));
    EXPECT_EQ(c.text(), rows({
                            "............",
                            "....####....",
                            "...#RRRR#...",
                            "..#RRRRRR#..",
                            ".#RRRRRRRR#.",
                            ".#RRRRRRRR#.",
                            ".#RRRRRRRR#.",
                            ".#RRRRRRRR#.",
                            "..#RRRRRR#..",
                            "...#RRRR#...",
                            "....####....",
                            "............",
                        }));
}

// One expected outline: `outline` holds one string per row, so it needs `height` strings of
// `width` characters each, or the comparison fails.
struct SmallBox {
    int width;
    int height;
    std::vector<std::string> outline;
};

class EllipseOutline : public ::testing::TestWithParam<SmallBox> {};

// Each box fills its canvas exactly: the outline must reach every edge of
// the box and never the pixel beyond, thin boxes included.
TEST_P(EllipseOutline, InBoxOfItsSize) {
    const SmallBox& b = GetParam();
    Canvas c(b.width, b.height);
    // With no brush the inside stays '.', so the picture shows the outline alone. The pen is the
    // context's default, black and one pixel wide.
    c.useStock(NULL_BRUSH);
    Ellipse(c.hdc, 0, 0, b.width, b.height);
    EXPECT_EQ(c.text(), rows(b.outline));
}

// In boxes one or two pixels thick the outline leaves no inside, so 12x2 is solid. In 8x5 the
// second row has two pixels at each end, because the row above is four narrower and the outline
// must stay connected by edges. The pairs 7x3 and 3x7 are the same figure turned.
INSTANTIATE_TEST_SUITE_P(Boxes, EllipseOutline,
                         ::testing::Values(SmallBox{1, 1, {"#"}},                                   //
                                           SmallBox{2, 2, {"##", "##"}},                            //
                                           SmallBox{3, 3, {".#.", "#.#", ".#."}},                   //
                                           SmallBox{4, 4, {".##.", "#..#", "#..#", ".##."}},        //
                                           SmallBox{5, 5, {".###.", "#...#", "#...#", "#...#", ".###."}},
                                           SmallBox{7, 3, {".#####.", "#.....#", ".#####."}},       //
                                           SmallBox{3, 7, {".#.", "#.#", "#.#", "#.#", "#.#", "#.#", ".#."}},
                                           SmallBox{12, 2, {"############", "############"}},       //
                                           SmallBox{1, 4, {"#", "#", "#", "#"}},                    //
                                           SmallBox{8, 5, {"..####..", "##....##", "#......#", "##....##", "..####.."}},
                                           SmallBox{6, 8,
                                                    {"..##..", ".#..#.", "#....#", "#....#", "#....#", "#....#",
                                                     ".#..#.", "..##.."}}),
                         [](const auto& info) {
                             // Names each case by its size, such as 8x5. The names must differ
                             // within the suite, so a second entry of the same size would clash.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

using PixelSet = std::set<std::pair<int, int>>;

// Collects where paint lies and drops its colour, so figures drawn in different colours can be
// compared as plain sets of coordinates.
PixelSet painted(const plat::Surface& s) {
    PixelSet out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.painted(x, y)) out.insert({x, y});
    return out;
}

// Rules every ellipse keeps, checked over all boxes up to 24 pixels a side.
TEST(Ellipse, ShapeRulesHoldForEveryBoxSize) {
    // The margin leaves room around the box, so that a stray pixel lands on the surface and is
    // caught by the box check instead of being cut off at the edge.
    constexpr int kMargin = 2;
    for (int w = 1; w <= 24; ++w) {
        for (int h = 1; h <= 24; ++h) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            const Rect box{kMargin, kMargin, kMargin + w, kMargin + h};
            Canvas filled(w + 2 * kMargin, h + 2 * kMargin);
            filled.useColor(kBlack);
            const long long before = plat::gdi::PixelsWritten();
            Ellipse(filled.hdc, box.left, box.top, box.right, box.bottom);
            const PixelSet f = painted(filled.surface);

            // Same pen and brush colour: every pixel written exactly once.
            EXPECT_EQ(plat::gdi::PixelsWritten() - before, static_cast<long long>(f.size()));

            // Counting distinct columns and rows is enough: since all pixels were found to lie in
            // the box, w columns and h rows mean that none was missed.
            std::set<int> cols, rowsSeen;
            for (auto [x, y] : f) {
                ASSERT_TRUE(box.contains({x, y})) << x << "," << y;
                cols.insert(x);
                rowsSeen.insert(y);
                // Symmetric in its box.
                EXPECT_TRUE(f.count({box.left + box.right - 1 - x, y}));
                // The mirror of a coordinate is the sum of both edges minus one, since the far
                // edge is exclusive: in rows 2 to 6 of a box from 2 to 7, row 2 maps to 2 + 7 - 1
                // - 2 = 6.
                EXPECT_TRUE(f.count({x, box.top + box.bottom - 1 - y}));
            }
            // Touches every column and row of the box.
            EXPECT_EQ(static_cast<int>(cols.size()), w);
            EXPECT_EQ(static_cast<int>(rowsSeen.size()), h);
            // Each row is one unbroken span.
            for (int y = box.top; y < box.bottom; ++y) {
                int first = -1, last = -1, count = 0;
                for (int x = box.left; x < box.right; ++x)
                    if (f.count({x, y})) {
                        if (first < 0) first = x;
                        last = x;
                        ++count;
                    }
                // An unbroken span holds as many pixels as the distance between its ends says. A
                // row without any pixel fails as well: first and last stay -1, which gives 1 on
                // the right against a count of 0.
                EXPECT_EQ(count, last - first + 1) << "row " << y;
            }

            // Exchanging width and height transposes the figure.
            Canvas swapped(h + 2 * kMargin, w + 2 * kMargin);
            swapped.useColor(kBlack);
            Ellipse(swapped.hdc, kMargin, kMargin, kMargin + h, kMargin + w);
            PixelSet transposed;
            // The margin is the same on both axes, so exchanging x and y maps the swapped box
            // exactly onto the original one and no shift is needed.
            for (auto [x, y] : painted(swapped.surface)) transposed.insert({y, x});
            EXPECT_EQ(transposed, f);

            // The one-pixel outline is the boundary of the filled figure:
            // the pixels with a 4-neighbour outside it.
            Canvas outline(w + 2 * kMargin, h + 2 * kMargin);
            outline.useStock(NULL_BRUSH);
            Ellipse(outline.hdc, box.left, box.top, box.right, box.bottom);
            // The expected outline is derived from the filled figure rather than from the drawing
            // code. Only the four direct neighbours count; a pixel whose sole outside neighbour is
            // diagonal belongs to the inside, which keeps the outline as thin as the rule allows.
            PixelSet boundary;
            for (auto [x, y] : f)
                if (!f.count({x - 1, y}) || !f.count({x + 1, y}) || !f.count({x, y - 1}) || !f.count({x, y + 1}))
                    boundary.insert({x, y});
            EXPECT_EQ(painted(outline.surface), boundary);
        }
    }
}

// A clip that starts part way down the figure starts its rows there; the
// rows must be those of the whole figure.
TEST(Ellipse, FigureCutAtAnyRowKeepsItsRows) {
    for (int w = 1; w <= 16; ++w) {
        for (int h = 1; h <= 18; ++h) {
            Canvas whole(w + 2, h);
            whole.usePen(PS_SOLID, 1, kBlack);
            whole.useBrush(kRed);
            Ellipse(whole.hdc, 1, 0, w + 1, h);
            // Each starting row gets a fresh canvas with the same box; only the clip differs. Pen
            // and brush have different colours, so a row that begins with the wrong outline width
            // shows up even when its total span is right. Row 0 is left out because that clip
            // would cut nothing.
            for (int k = 1; k < h; ++k) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " from row " + std::to_string(k));
                Canvas cut(w + 2, h, {{0, k, w + 2, h}});
                cut.usePen(PS_SOLID, 1, kBlack);
                cut.useBrush(kRed);
                Ellipse(cut.hdc, 1, 0, w + 1, h);
                // Only rows from k on are compared, as the rows above are blank in the clipped
                // canvas by design.
                ASSERT_EQ(cut.text({0, k, w + 2, h}), whole.text({0, k, w + 2, h}));
            }
        }
    }
}

TEST(Ellipse, EmptyBoxDrawsNothing) {
    // The boxes have no width, no height, or neither. The pen is three pixels wide because a
    // stroke centred on such a box would otherwise poke out and leave pixels. The calls still
    // return TRUE: an empty figure is no error. The arc's equal start and end points ask for the
    // whole ellipse, which is empty here too.
    const Rect boxes[] = {{5, 5, 5, 9}, {5, 5, 9, 5}, {3, 3, 3, 3}, {0, 0, 0, 0}};
    for (const Rect& b : boxes) {
        Canvas c(12, 12);
        c.usePen(PS_SOLID, 3, kBlack);
        EXPECT_TRUE(Ellipse(c.hdc, b.left, b.top, b.right, b.bottom));
        EXPECT_TRUE(Rectangle(c.hdc, b.left, b.top, b.right, b.bottom));
        EXPECT_TRUE(Arc(c.hdc, b.left, b.top, b.right, b.bottom, 0, 0, 0, 0));
        EXPECT_EQ(paintedCount(c.surface), 0) << b.left << "," << b.top << "," << b.right << "," << b.bottom;
        EXPECT_TRUE(plat::gdi::CloseDC(c.hdc).empty());
    }
}

TEST(Ellipse, SwappedCornersDrawTheSameFigure) {
    Canvas ordered(14, 10);
    ordered.useBrush(kRed);
    Ellipse(ordered.hdc, 1, 2, 12, 9);
    // The pairs exchange both coordinates, then x alone, then y alone, since each axis has to be
    // put in order by itself. The exclusive edge goes with the larger value: in all cases columns
    // 1 to 11 and rows 2 to 8 are covered.
    const std::pair<int, int> corners[][2] = {{{12, 9}, {1, 2}}, {{12, 2}, {1, 9}}, {{1, 9}, {12, 2}}};
    for (const auto& pair : corners) {
        Canvas c(14, 10);
        c.useBrush(kRed);
        Ellipse(c.hdc, pair[0].first, pair[0].second, pair[1].first, pair[1].second);
        EXPECT_EQ(c.text(), ordered.text());
    }
}

TEST(Ellipse, PenOfWidthZeroIsOnePixelWide) {
    Canvas zero(12, 12), one(12, 12);
    zero.usePen(PS_SOLID, 0, kBlack);
    one.usePen(PS_SOLID, 1, kBlack);
    zero.useStock(NULL_BRUSH);
    one.useStock(NULL_BRUSH);
    Ellipse(zero.hdc, 1, 1, 11, 11);
    Ellipse(one.hdc, 1, 1, 11, 11);
    EXPECT_EQ(zero.text(), one.text());
    // The 24 pixels are four in the top row, four in the bottom row and two in each of the eight
    // rows between. Without this count two blank canvases would pass as equal.
    EXPECT_EQ(paintedCount(zero.surface), 24);
}

TEST(Ellipse, WidePenIsCentredOnTheOutline) {
    // Odd width: one pixel to each side of the one-pixel outline of the
    // box (2,2,12,12), so the stroke pokes one pixel out of the box.
    Canvas c(14, 14);
    // In the middle rows the outline pixel at column 2 widens to columns 1 to 3, and the one at
    // column 11 to columns 10 to 12.
    c.usePen(PS_SOLID, 3, kBlack);
    c.useStock(NULL_BRUSH);
    Ellipse(c.hdc, 2, 2, 12, 12);
    EXPECT_EQ(c.text(), rows({
                            "..............",
                            "....######....",
                            "...########...",
                            "..##########..",
                            ".#####..#####.",
                            ".####....####.",
                            ".###......###.",
                            ".###......###.",
                            ".####....####.",
                            ".#####..#####.",
                            "..##########..",
                            "...########...",
                            "....######....",
                            "..............",
                        }));
}

TEST(Ellipse, EvenPenReachesOneMorePixelUpAndLeft) {
    Canvas c(14, 14);
    // An even width has no middle pixel, so the extra one goes up and left. The outline at column
    // 2 covers columns 1 and 2, the one at column 11 covers 10 and 11, and the stroke leaves the
    // box only at the top and left.
    c.usePen(PS_SOLID, 2, kBlack);
    c.useStock(NULL_BRUSH);
    Ellipse(c.hdc, 2, 2, 12, 12);
    EXPECT_EQ(c.text(), rows({
                            "..............",
                            "....#####.....",
                            "...#######....",
                            "..###...###...",
                            ".###.....###..",
                            ".##.......##..",
                            ".##.......##..",
                            ".##.......##..",
                            ".###.....###..",
                            "..###...###...",
                            "...#######....",
                            "....#####.....",
                            "..............",
                            "..............",
                        }));
}

TEST(Ellipse, WidePenGrowsTheFigureByHalfItsWidth) {
    for (int width : {3, 4, 5, 8, 9}) {
        Canvas c(60, 60);
        c.usePen(PS_SOLID, width, kBlack);
        Ellipse(c.hdc, 20, 20, 40, 36);
        // The halves are rounded differently on purpose: width / 2 goes to the left and top,
        // (width - 1) / 2 to the right and bottom. Width 3 gives 1 and 1, so the box is
        // (19,19,41,37); width 4 gives 2 and 1, so (18,18,41,37). The 60x60 surface is large
        // enough that the widest pen, 9, is not cut.
        EXPECT_EQ(plat::gdi::CloseDC(c.hdc),
                  (Rect{20 - width / 2, 20 - width / 2, 40 + (width - 1) / 2, 36 + (width - 1) / 2}))
            << "width " << width;
    }
}

TEST(Ellipse, NullPenFillsOnlyTheInsideAndNullBrushOnlyOutlines) {
    Canvas c(12, 12);
    // A null pen does not let the fill grow into the outline's place. The ring that a one-pixel
    // pen would cover stays unpainted, so the figure is one pixel smaller on each side than its
    // box.
    c.useStock(NULL_PEN);
    c.useBrush(kRed);
    Ellipse(c.hdc, 1, 1, 11, 11);
    EXPECT_EQ(c.text(), rows({
                            "............",
                            "............",
                            "....RRRR....",
                            "...RRRRRR...",
                            "..RRRRRRRR..",
                            "..RRRRRRRR..",
                            "..RRRRRRRR..",
                            "..RRRRRRRR..",
                            "...RRRRRR...",
                            "....RRRR....",
                            "............",
                            "............",
                        }));
    Canvas none(12, 12);
    none.useStock(NULL_PEN);
    none.useStock(NULL_BRUSH);
    Ellipse(none.hdc, 1, 1, 11, 11);
    EXPECT_EQ(paintedCount(none.surface), 0);
}

TEST(Ellipse, InsideFramePenKeepsTheStrokeInTheBox) {
    Canvas c(14, 14);
    c.usePen(PS_INSIDEFRAME, 3, kBlack);
    c.useBrush(kRed);
    Ellipse(c.hdc, 2, 2, 12, 12);
    // A solid pen of this width would reach (1,1,13,13). This style moves the stroke inwards until
    // its outer edge meets the box.
    EXPECT_EQ(plat::gdi::CloseDC(c.hdc), (Rect{2, 2, 12, 12}));
}

TEST(Ellipse, LargeFigureClippedToTheSurface) {
    // A box far bigger than the surface still draws the part that shows,
    // and its middle row crosses the whole surface.
    Canvas c(50, 50);
    c.useColor(kBlue);
    // The vertical centre is (-1000 + 1051) / 2 = 25.5, the middle of pixel row 25, where the
    // ellipse is widest. The dirty box must be cut to the surface and not carry the figure's own
    // coordinates.
    Ellipse(c.hdc, -3000, -1000, 3000, 1051);
    EXPECT_EQ(letterOf(c.surface.pixel(0, 25)), 'B');
    EXPECT_EQ(letterOf(c.surface.pixel(49, 25)), 'B');
    EXPECT_EQ(plat::gdi::CloseDC(c.hdc), (Rect{0, 0, 50, 50}));
}

// An ellipse in one colour covers exactly what its outline and its inside
// cover when pen and brush differ, whatever the pen's style of width 0 or 1.
TEST(Ellipse, OneColourCoversOutlineAndInside) {
    // The boxes mix round, flat and tall shapes with a single pixel and a two-row box that has no
    // inside. All fit the 20x16 canvas, so nothing is clipped.
    const Rect boxes[] = {{1, 1, 11, 11}, {0, 2, 17, 9}, {3, 0, 5, 14}, {2, 2, 3, 3}, {0, 0, 18, 2}};
    for (int style : {PS_SOLID, PS_DASH, PS_INSIDEFRAME}) {
        for (int width : {0, 1}) {
            for (const Rect& b : boxes) {
                SCOPED_TRACE("style " + std::to_string(style) + " width " + std::to_string(width) + " box " +
                             std::to_string(b.right - b.left) + "x" + std::to_string(b.bottom - b.top));
                Canvas one(20, 16), two(20, 16);
                one.usePen(style, width, kBlue);
                one.useBrush(kBlue);
                two.usePen(style, width, kBlack);
                two.useBrush(kRed);
                // The counter is shared by both canvases, so it is read again before the second
                // ellipse is drawn. Otherwise the two-colour figure would be counted too.
                const long long before = plat::gdi::PixelsWritten();
                Ellipse(one.hdc, b.left, b.top, b.right, b.bottom);
                const long long written = plat::gdi::PixelsWritten() - before;
                Ellipse(two.hdc, b.left, b.top, b.right, b.bottom);
                EXPECT_EQ(painted(one.surface), painted(two.surface));
                // As many writes as painted pixels means that outline and inside do not overlap,
                // even where one colour would hide a second write.
                EXPECT_EQ(written, static_cast<long long>(painted(one.surface).size()));
            }
        }
    }
}

// The rows of a box of a size seen before are those of the rule, also
// after many other sizes were drawn in between, and for boxes too tall to
// be kept.
TEST(Ellipse, RowsOfEverySizeFollowTheRuleWhenDrawnAgain) {
    // Draws one ellipse and compares each visible row with the span that ellipseSpan gives for it.
    // The failing assertion leaves only this lambda, so the remaining sizes are still checked.
    auto check = [](int w, int h, int top) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at row " + std::to_string(top));
        // The surface shows rows [0, 40) of a box that starts at `top`.
        Canvas c(w + 2, 40);
        c.useColor(kBlack);
        const Rect box{1, top, 1 + w, top + h};
        Ellipse(c.hdc, box.left, box.top, box.right, box.bottom);
        // The rows are limited to those that are both in the box and on the surface. A box with a
        // negative top starts at row 0, one that ends early stops at its bottom.
        for (int y = std::max(0, box.top); y < std::min(40, box.bottom); ++y) {
            const plat::gdi::Run r = plat::gdi::ellipseSpan(box, y);
            std::string expected(static_cast<std::size_t>(w + 2), '.');
            // The span is half open: x1 is the first column after it. Pen and brush share one
            // colour, so the whole span shows as '#'.
            for (int x = r.x0; x < r.x1; ++x) expected[static_cast<std::size_t>(x)] = '#';
            ASSERT_EQ(c.text({0, y, w + 2, y + 1}), "\n" + expected + "\n") << "row " << y;
        }
    };
    // The second round meets each size again after the 29 others were drawn. Width is size + 3, so
    // both sides change each time, and the tallest box ends at row 2 + 30 = 32, still within the
    // 40 rows.
    for (int round = 0; round < 2; ++round)
        for (int size = 1; size <= 30; ++size) check(size + 3, size, 2);
    constexpr int kKept = plat::gdi::EllipseShape::kMostRows;
    // The heights lie on both sides of the kMostRows limit: exactly at it and one row above. The
    // first top puts the box's middle near row 20, the second its bottom edge at row 30, so rows
    // from deep inside the figure and from its end are compared.
    for (int h : {kKept, kKept + 1})
        for (int top : {-h / 2 + 20, -h + 30}) check(40, h, top);
}

}  // namespace
