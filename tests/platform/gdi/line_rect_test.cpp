// MoveTo/LineTo and Rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "canvas.h"

namespace {

using namespace gditest;
using plat::Rect;

// Draws lines and boxes through GDI calls onto small canvases, then checks the pixels against text
// pictures or a count of painted pixels. A line runs from the DC's current position, which MoveTo
// sets and LineTo advances, so the order of calls decides where a segment begins. Each test makes
// its own Canvas, so neither that position nor a selected pen or brush carries over to another
// test.
TEST(Line, DrawsFromStartAndLeavesOutTheEndPixel) {
    Canvas c(12, 8);
    MoveTo(c.hdc, 0, 0);
    LineTo(c.hdc, 10, 4);
    MoveTo(c.hdc, 0, 7);
    LineTo(c.hdc, 11, 7);
    // The sloped line drops 0.4 rows per column, rounded to the nearest row: x=4 gives 1.6, row 2,
    // and x=9 gives 3.6, row 4. Its end (10,4) stays blank, as does (11,7).
    EXPECT_EQ(c.text(), rows({
                            "##..........",
                            "..##........",
                            "....###.....",
                            ".......##...",
                            ".........#..",
                            "............",
                            "............",
                            "###########.",
                        }));
}

TEST(Line, EveryDirectionExcludesTheEndPoint) {
    const POINT from{10, 10};
    const POINT ends[] = {{16, 10}, {4, 10}, {10, 17}, {10, 3}, {15, 15}, {5, 5}, {13, 19}, {2, 7}, {18, 4}};
    for (const POINT& to : ends) {
        // A fresh canvas per end point keeps the count to one line. No end is more than 9 pixels
        // from the centre, so clipping can't lower it.
        Canvas c(21, 21);
        MoveTo(c.hdc, from.x, from.y);
        LineTo(c.hdc, to.x, to.y);
        SCOPED_TRACE(std::to_string(to.x) + "," + std::to_string(to.y));
        EXPECT_TRUE(c.surface.painted(from.x, from.y));
        EXPECT_FALSE(c.surface.painted(to.x, to.y));
        // One pixel per step along the longer axis: to (2,7) the distances are 8 and 3, so 8
        // pixels.
        EXPECT_EQ(paintedCount(c.surface), std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
    }
}

TEST(Line, ZeroLengthLineDrawsNothing) {
    Canvas c(8, 8);
    MoveTo(c.hdc, 3, 3);
    EXPECT_TRUE(LineTo(c.hdc, 3, 3));
    EXPECT_EQ(paintedCount(c.surface), 0);
}

TEST(Line, LineToMovesTheCurrentPositionSoSegmentsJoin) {
    Canvas c(8, 8);
    MoveTo(c.hdc, 1, 1);
    LineTo(c.hdc, 5, 1);
    LineTo(c.hdc, 5, 5);
    // MoveTo serves as the probe here, since it returns the position it replaces.
    EXPECT_EQ(MoveTo(c.hdc, 0, 0), static_cast<DWORD>(MAKELONG(5, 5)));
    // The first segment stops at x=4; the corner (5,1) is painted as the start of the second.
    EXPECT_EQ(c.text(), rows({
                            "........",
                            ".#####..",
                            ".....#..",
                            ".....#..",
                            ".....#..",
                            "........",
                            "........",
                            "........",
                        }));
}

TEST(Line, MoveToReturnsThePreviousPositionPacked) {
    Canvas c(4, 4);
    EXPECT_EQ(MoveTo(c.hdc, 300, 7), 0u);  // a new DC starts at (0,0)
    const DWORD previous = MoveTo(c.hdc, -2, -1);
    EXPECT_EQ(LOWORD(previous), 300);
    EXPECT_EQ(HIWORD(previous), 7);
    const DWORD negative = MoveTo(c.hdc, 0, 0);
    // LOWORD yields an unsigned 16-bit value, 65534 for -2, so the cast to short restores the
    // sign.
    EXPECT_EQ(static_cast<short>(LOWORD(negative)), -2);
    EXPECT_EQ(static_cast<short>(HIWORD(negative)), -1);

    // Starting at 99 shows that the zeros below were written by the call.
    POINT old{99, 99};
    EXPECT_TRUE(MoveToEx(c.hdc, 3, 2, &old));
    EXPECT_EQ(old.x, 0);
    EXPECT_EQ(old.y, 0);
    EXPECT_TRUE(MoveToEx(c.hdc, 1, 1, nullptr));
    EXPECT_EQ(MoveTo(c.hdc, 0, 0), static_cast<DWORD>(MAKELONG(1, 1)));
}

TEST(Line, WidePenIsCentredOnTheLine) {
    Canvas c(12, 8);
    c.usePen(PS_SOLID, 3, kBlack);
    MoveTo(c.hdc, 2, 2);
    LineTo(c.hdc, 9, 5);
    // The picture equals a 3x3 square centred on each thin-line pixel, x=2 to 8. The last centre
    // is (8,5), so the ink ends at column 9.
    EXPECT_EQ(c.text(), rows({
                            "............",
                            ".####.......",
                            ".######.....",
                            ".########...",
                            "...#######..",
                            ".....#####..",
                            ".......###..",
                            "............",
                        }));
}

TEST(Line, EvenPenSitsAboveAndLeftOfTheLine) {
    Canvas c(12, 5);
    c.usePen(PS_SOLID, 2, kBlack);
    MoveTo(c.hdc, 2, 2);
    LineTo(c.hdc, 9, 2);
    // Each pixel at x=2 to 8 also covers the column to its left and the row above, giving columns
    // 1 to 8 and rows 1 to 2.
    EXPECT_EQ(c.text(), rows({
                            "............",
                            ".########...",
                            ".########...",
                            "............",
                            "............",
                        }));
}

TEST(Line, NullPenMovesWithoutDrawing) {
    Canvas c(8, 8);
    c.useStock(NULL_PEN);
    // With no MoveTo, the line starts at the new DC's (0,0).
    LineTo(c.hdc, 6, 6);
    EXPECT_EQ(paintedCount(c.surface), 0);
    EXPECT_EQ(MoveTo(c.hdc, 0, 0), static_cast<DWORD>(MAKELONG(6, 6)));
}

TEST(RectangleFigure, OutlinesTheBoxEdgesAndFillsInside) {
    Canvas c(12, 8);
    c.useBrush(kRed);
    Rectangle(c.hdc, 1, 1, 9, 6);
    // Right and bottom are exclusive: the outline lies on columns 1 and 8 and rows 1 and 5.
    EXPECT_EQ(c.text(), rows({
                            "............",
                            ".########...",
                            ".#RRRRRR#...",
                            ".#RRRRRR#...",
                            ".#RRRRRR#...",
                            ".########...",
                            "............",
                            "............",
                        }));
}

TEST(RectangleFigure, WidePenStraddlesTheEdges) {
    Canvas c(10, 8);
    c.usePen(PS_SOLID, 3, kBlack);
    c.useBrush(kRed);
    Rectangle(c.hdc, 2, 2, 8, 7);
    // The outline's centres are columns 2 and 7 and rows 2 and 6. One more pixel on either side
    // leaves the brush only columns 4 and 5 of row 4.
    EXPECT_EQ(c.text(), rows({
                            "..........",
                            ".########.",
                            ".########.",
                            ".########.",
                            ".###RR###.",
                            ".########.",
                            ".########.",
                            ".########.",
                        }));
}

TEST(RectangleFigure, NullPenLeavesTheEdgesOut) {
    Canvas c(8, 6);
    c.useStock(NULL_PEN);
    c.useBrush(kBlue);
    Rectangle(c.hdc, 6, 5, 1, 1);  // corners in either order
    // Put in order, the box is (1,1) to (6,5). The brush fills columns 2 to 4 of rows 2 and 3, and
    // the outline's pixels stay unpainted.
    EXPECT_EQ(c.text(), rows({
                            "........",
                            "........",
                            "..BBB...",
                            "..BBB...",
                            "........",
                            "........",
                        }));
}

}  // namespace
