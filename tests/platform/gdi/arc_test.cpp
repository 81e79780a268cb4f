// Arc: direction, start and end, and the closed-eye figure built from two
// half-ellipse arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "canvas.h"

namespace {

using namespace gditest;
using plat::Rect;

// The box (2,2,12,12) has its centre at (7,7) on a pixel corner, so no
// pixel centre lies on a radial through 3, 6, 9 or 12 o'clock.
constexpr Rect kBox{2, 2, 12, 12};
constexpr POINT kThree{12, 7}, kTwelve{7, 2}, kNine{2, 7}, kSix{7, 12};

std::string arcPicture(POINT from, POINT to, int penWidth = 1) {
    Canvas c(14, 14);
    c.usePen(PS_SOLID, penWidth, kBlack);
    Arc(c.hdc, kBox.left, kBox.top, kBox.right, kBox.bottom, from.x, from.y, to.x, to.y);
    return c.text();
}

std::string outlinePicture() {
    Canvas c(14, 14);
    c.useStock(NULL_BRUSH);
    Ellipse(c.hdc, kBox.left, kBox.top, kBox.right, kBox.bottom);
    return c.text();
}

TEST(Arc, RunsCounterclockwiseFromThreeToTwelve) {
    EXPECT_EQ(arcPicture(kThree, kTwelve), rows({
                                               "..............",
                                               "..............",
                                               ".......##.....",
                                               ".........#....",
                                               "..........#...",
                                               "...........#..",
                                               "...........#..",
                                               "..............",
                                               "..............",
                                               "..............",
                                               "..............",
                                               "..............",
                                               "..............",
                                               "..............",
                                           }));
}

TEST(Arc, SwappedEndsDrawTheRestOfTheEllipse) {
    EXPECT_EQ(arcPicture(kTwelve, kThree), rows({
                                               "..............",
                                               "..............",
                                               ".....##.......",
                                               "....#.........",
                                               "...#..........",
                                               "..#...........",
                                               "..#...........",
                                               "..#........#..",
                                               "..#........#..",
                                               "...#......#...",
                                               "....#....#....",
                                               ".....####.....",
                                               "..............",
                                               "..............",
                                           }));
}

// The four quarters, each by its ends, make the outline with no pixel twice.
TEST(Arc, QuartersTileTheOutline) {
    const POINT ends[] = {kThree, kTwelve, kNine, kSix, kThree};
    std::string merged(outlinePicture().size(), '.');
    for (int q = 0; q < 4; ++q) {
        const std::string quarter = arcPicture(ends[q], ends[q + 1]);
        for (std::size_t i = 0; i < quarter.size(); ++i) {
            if (quarter[i] == '\n') merged[i] = '\n';
            if (quarter[i] != '#') continue;
            EXPECT_EQ(merged[i], '.') << "quarter " << q << " repeats a pixel";
            merged[i] = '#';
        }
    }
    EXPECT_EQ(merged, outlinePicture());
}

TEST(Arc, StartAndEndPointsOnlyGiveDirections) {
    // Points far out along the same radials select the same arc.
    EXPECT_EQ(arcPicture({40, 7}, {7, -30}), arcPicture(kThree, kTwelve));
    // Corners of the box: from 45 degrees to 135 degrees, the top of the
    // ellipse between the two diagonals, both ends included. The pixels of
    // row 4 are left out: (10,4) lies at 35 degrees, (3,4) at 145.
    const std::string top = arcPicture({12, 2}, {2, 2});
    EXPECT_EQ(top, rows({
                       "..............",
                       "..............",
                       ".....####.....",
                       "....#....#....",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                       "..............",
                   }));
}

TEST(Arc, EqualRadialsDrawTheWholeEllipse) {
    EXPECT_EQ(arcPicture(kThree, kThree), outlinePicture());
    EXPECT_EQ(arcPicture(kNine, {-5, 7}), outlinePicture());
}

TEST(Arc, WidePenIsCentredOnTheArc) {
    EXPECT_EQ(arcPicture(kThree, kTwelve, 3), rows({
                                                  "..............",
                                                  "......####....",
                                                  "......#####...",
                                                  "......######..",
                                                  "........#####.",
                                                  ".........####.",
                                                  "..........###.",
                                                  "..........###.",
                                                  "..............",
                                                  "..............",
                                                  "..............",
                                                  "..............",
                                                  "..............",
                                                  "..............",
                                              }));
}

TEST(Arc, UsesThePenOnlyAndNullPenDrawsNothing) {
    Canvas c(14, 14);
    c.useBrush(kRed);
    c.useStock(NULL_PEN);
    Arc(c.hdc, kBox.left, kBox.top, kBox.right, kBox.bottom, kThree.x, kThree.y, kNine.x, kNine.y);
    EXPECT_EQ(paintedCount(c.surface), 0);
}

// The closed eye: for the rim box (left, 3, right, 97) with centre (cx, 50),
// the upper half arc from xA to xB and the lower half arc back, both
// through radials at y = 50, drawn with a 3-pixel pen.
void closedEye(Canvas& c, int left, int right, int xA, int xB) {
    c.usePen(PS_SOLID, 3, kBlack);
    Arc(c.hdc, left, 3, right, 50, xA, 50, xB, 50);
    Arc(c.hdc, left, 50, right, 97, xB, 50, xA, 50);
}

TEST(Arc, LeftClosedEyeIsAGreaterThanSign) {
    Canvas c(100, 100);
    closedEye(c, 6, 94, 6, 50);
    const plat::Surface& s = c.surface;

    // Both strokes reach the centre...
    EXPECT_TRUE(s.painted(49, 49));
    EXPECT_TRUE(s.painted(49, 50));
    // ...and nothing lies right of it (the pen reaches one pixel past).
    const Rect bounds = plat::gdi::CloseDC(c.hdc);
    EXPECT_LE(bounds.right, 51);
    // The arms open to the left: where the radials through (6,50) meet the
    // half ellipses, at about (19, 43) and (19, 57).
    EXPECT_GE(bounds.left, 16);
    EXPECT_LE(bounds.left, 19);
    EXPECT_TRUE(s.painted(20, 43));
    EXPECT_TRUE(s.painted(20, 56));
    EXPECT_FALSE(s.painted(20, 50));  // a gap between the arms
    // The upper arm rises to the left: no row's leftmost pixel lies right
    // of the one below it, and the arm's end lies far left of its root.
    auto leftmost = [&](int y) {
        for (int x = 0; x < 100; ++x)
            if (s.painted(x, y)) return x;
        return 100;
    };
    for (int y = 42; y < 49; ++y) EXPECT_LE(leftmost(y), leftmost(y + 1)) << "row " << y;
    EXPECT_LT(leftmost(42) + 8, leftmost(48));
    // The lower arm is the mirror image of the upper one.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(s.painted(x, y), s.painted(x, 99 - y)) << x << "," << y;
}

TEST(Arc, RightClosedEyeIsTheMirrorImage) {
    Canvas left(200, 100), right(200, 100);
    closedEye(left, 6, 94, 6, 50);
    closedEye(right, 106, 194, 150, 194);
    ASSERT_GT(paintedCount(right.surface), 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(right.surface.painted(x, y), left.surface.painted(199 - x, y)) << x << "," << y;
}

TEST(Arc, SmallClosedEyesReadAsGreaterAndLessThan) {
    Canvas c(48, 24);
    c.usePen(PS_SOLID, 1, kBlack);
    // Left eye rim (1,1,23,23), centre (12,12); right eye shifted by 24.
    Arc(c.hdc, 1, 1, 23, 12, 1, 12, 12, 12);
    Arc(c.hdc, 1, 12, 23, 23, 12, 12, 1, 12);
    Arc(c.hdc, 25, 1, 47, 12, 36, 12, 47, 12);
    Arc(c.hdc, 25, 12, 47, 23, 47, 12, 36, 12);
    EXPECT_EQ(c.text({0, 9, 48, 15}), rows({
                                          "................................................",
                                          ".....##..................................##.....",
                                          ".......#####........................#####.......",
                                          ".......#####........................#####.......",
                                          ".....##..................................##.....",
                                          "................................................",
                                      }));
}

}  // namespace
