// Surfaces, device contexts (clipping, dirty box, counters) and the GDI
// object table (handles, stock objects, leaks, the selected-object rule).
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"

namespace {

using namespace gditest;
using plat::Rect;
using plat::Surface;
using plat::gdi::CloseDC;
using plat::gdi::IsOpenDC;
using plat::gdi::LiveObjectCount;
using plat::gdi::OpenDC;
using plat::gdi::OpenDCCount;
using plat::gdi::PixelsWritten;

// One opaque pixel is set before clear and another before resize, so each call has something of
// its own to wipe. Without the second write the loop after resize would also pass if old contents
// were carried over into the larger surface.
TEST(Surface, ResizeAndClearMakeEveryPixelTransparent) {
    Surface s(3, 2);
    EXPECT_EQ(s.width(), 3);
    EXPECT_EQ(s.height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(s.pixel(x, y), Surface::kTransparent);
    // Writing through the row pointer needs no device context. The top byte 0xFF is the alpha, and
    // it is what makes the pixel count as painted.
    s.row(1)[2] = 0xFF123456;
    s.clear();
    EXPECT_FALSE(s.painted(2, 1));
    s.row(0)[0] = 0xFF123456;
    s.resize(5, 4);
    EXPECT_EQ(s.bounds(), (Rect{0, 0, 5, 4}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_FALSE(s.painted(x, y));
    // A negative width ends up as zero. Only the width is checked afterwards, so this test fixes
    // no rule for the height.
    s.resize(-1, 3);
    EXPECT_EQ(s.width(), 0);
}

// The two formats order their channels differently: a COLORREF keeps red in the low byte, so this
// colour is 0x00563412, while the surface keeps alpha, red, green, blue from the top byte down.
// Unequal channel values are used so that a swap of red and blue would show. Pixel (3,3) comes
// from the brush and (0,3) from the pen, which checks both conversions.
TEST(Drawing, ColorrefBecomesAnOpaqueSurfacePixel) {
    Canvas c(6, 6);
    c.useColor(RGB(0x12, 0x34, 0x56));
    Ellipse(c.hdc, 0, 0, 6, 6);
    EXPECT_EQ(c.surface.pixel(3, 3), 0xFF123456u);
    EXPECT_EQ(c.surface.pixel(0, 3), 0xFF123456u);
    EXPECT_EQ(GetPixel(c.hdc, 3, 3), RGB(0x12, 0x34, 0x56));
}

// No pen or brush is selected here. In the 8x8 box (0,4) lies on the outline and (4,4) in the
// inside, so the two reads tell the default pen from the default brush.
TEST(Drawing, NewContextHasBlackPenAndWhiteBrush) {
    Canvas c(8, 8);
    Ellipse(c.hdc, 0, 0, 8, 8);
    EXPECT_EQ(GetPixel(c.hdc, 0, 4), kBlack);
    EXPECT_EQ(GetPixel(c.hdc, 4, 4), kWhite);
}

// The clip leaves columns 0 and 1 of a 4x4 surface. CLR_INVALID therefore has several causes to
// tell apart: a pixel inside the clip that has no paint yet, a place off the surface, and a write
// that the clip refuses. The last check reads the surface itself, to show that the refused write
// left no trace.
TEST(Drawing, SetPixelAndGetPixel) {
    Canvas c(4, 4, {{0, 0, 2, 4}});
    EXPECT_EQ(SetPixel(c.hdc, 1, 1, kRed), kRed);
    EXPECT_EQ(GetPixel(c.hdc, 1, 1), kRed);
    EXPECT_EQ(GetPixel(c.hdc, 0, 0), CLR_INVALID);  // never painted
    EXPECT_EQ(GetPixel(c.hdc, 4, 0), CLR_INVALID);  // outside the surface
    EXPECT_EQ(GetPixel(c.hdc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(c.hdc, 3, 1, kRed), CLR_INVALID);  // clipped away
    EXPECT_EQ(SetPixel(c.hdc, 9, 9, kRed), CLR_INVALID);
    EXPECT_FALSE(c.surface.painted(3, 1));
}

TEST(Clipping, DrawsOnlyInsideTheUnionAndWritesEachPixelOnce) {
    // Two overlapping rectangles: 16 + 16 - 4 pixels.
    Canvas c(8, 8, {{0, 0, 4, 4}, {2, 2, 6, 6}});
    // Pen and brush share one colour and the rectangle reaches past the surface on all sides, so
    // the picture depends on the clip alone. The counter is read before and after because it keeps
    // running across tests. A total of 32 instead of 28 would mean that the 2x2 overlap was
    // written twice.
    c.useColor(kBlue);
    const long long before = PixelsWritten();
    Rectangle(c.hdc, -5, -5, 20, 20);
    EXPECT_EQ(PixelsWritten() - before, 28);
    EXPECT_EQ(c.text(), rows({
                            "BBBB....",
                            "BBBB....",
                            "BBBBBB..",
                            "BBBBBB..",
                            "..BBBB..",
                            "..BBBB..",
                            "........",
                            "........",
                        }));
    // The dirty box is one rectangle around the union, so it also takes in the two corners that
    // stayed unpainted, such as (5,0).
    EXPECT_EQ(CloseDC(c.hdc), (Rect{0, 0, 6, 6}));
}

TEST(Clipping, AppliesToEveryFigure) {
    // Clip to the left half: the right half of each figure is left out.
    Canvas full(20, 12), half(20, 12, {{0, 0, 10, 12}});
    // The same calls go to both canvases, and the unclipped one serves as the expected picture.
    // The three-pixel pen and the slanted line carry strokes across the clip edge at column 10,
    // where a clip applied only to whole spans or to the figure's box would go wrong. The single
    // pixel at (15,11) lies wholly in the half that is cut off.
    for (Canvas* c : {&full, &half}) {
        c->usePen(PS_SOLID, 3, kBlack);
        c->useBrush(kRed);
        Ellipse(c->hdc, 2, 2, 18, 10);
        Arc(c->hdc, 1, 1, 19, 11, 19, 6, 1, 6);
        MoveTo(c->hdc, 0, 11);
        LineTo(c->hdc, 20, 0);
        SetPixel(c->hdc, 15, 11, kBlue);
    }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(half.surface.pixel(x, y), x < 10 ? full.surface.pixel(x, y) : Surface::kTransparent)
                << x << "," << y;
}

// An empty list and a list of empty rectangles mean opposite things. Canvas passes an empty list
// by default and then draws everywhere, while this list holds one rectangle of zero width and lets
// no pixel through. Dropping empty rectangles from a list before looking at its length would turn
// the second case into the first.
TEST(Clipping, ListOfEmptyRectanglesAllowsNothing) {
    Canvas c(8, 8, {Rect{3, 3, 3, 8}});
    c.useColor(kBlue);
    Rectangle(c.hdc, 0, 0, 8, 8);
    EXPECT_EQ(paintedCount(c.surface), 0);
    EXPECT_TRUE(CloseDC(c.hdc).empty());
}

// The clip is cut to (4,4,6,6), which leaves 2 x 2 = 4 pixels, and the dirty box stops at the
// surface edge too.
TEST(Clipping, RectanglesBeyondTheSurfaceAreCut) {
    Canvas c(6, 6, {{4, 4, 100, 100}});
    c.useColor(kBlue);
    Rectangle(c.hdc, 0, 0, 50, 50);
    EXPECT_EQ(paintedCount(c.surface), 4);
    EXPECT_EQ(CloseDC(c.hdc), (Rect{4, 4, 6, 6}));
}

TEST(DirtyBox, IsTheBoundingBoxOfWhatWasDrawn) {
    Canvas c(40, 40);
    c.useColor(kRed);
    Ellipse(c.hdc, 5, 6, 15, 12);
    SetPixel(c.hdc, 30, 2, kRed);
    // Right and bottom are exclusive: the pixel at column 30 pushes the right edge to 31, and its
    // row 2 becomes the top. Moving the pen position or drawing wholly outside the clip, as below,
    // leaves the box empty.
    EXPECT_EQ(CloseDC(c.hdc), (Rect{5, 2, 31, 12}));

    Canvas untouched(10, 10);
    MoveTo(untouched.hdc, 2, 2);
    EXPECT_TRUE(CloseDC(untouched.hdc).empty());

    Canvas clippedAway(10, 10, {{0, 0, 3, 3}});
    Ellipse(clippedAway.hdc, 5, 5, 9, 9);
    EXPECT_TRUE(CloseDC(clippedAway.hdc).empty());
}

// Every painted pixel lies in one of `parts`.
bool covered(const Surface& s, const std::vector<Rect>& parts) {
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            // The check runs one way only: a piece may also hold pixels without paint, so tight
            // pieces have to be checked by comparing the rectangles themselves.
            if (s.pixel(x, y) == Surface::kTransparent) continue;
            bool in = false;
            for (const Rect& r : parts) in = in || r.contains({x, y});
            if (!in) return false;
        }
    return true;
}

TEST(DirtyBox, PlacesDrawnApartArePiecesOfTheirOwn) {
    // Two pupils, each drawn where it was and where it goes: one piece each.
    Canvas c(100, 30);
    c.useColor(kRed);
    Ellipse(c.hdc, 5, 5, 15, 15);
    Ellipse(c.hdc, 7, 6, 17, 16);
    Ellipse(c.hdc, 70, 5, 80, 15);
    Ellipse(c.hdc, 72, 6, 82, 16);
    std::vector<Rect> parts;
    EXPECT_EQ(CloseDC(c.hdc, &parts), (Rect{5, 5, 82, 16}));
    // Each piece is the union of an old and a new place: (5,5,15,15) with (7,6,17,16) gives
    // (5,5,17,16). The single box returned by CloseDC also spans the untouched columns 17 to 69
    // between them, which is what the list of pieces avoids.
    EXPECT_EQ(parts, (std::vector<Rect>{{5, 5, 17, 16}, {70, 5, 82, 16}}));
    EXPECT_TRUE(covered(c.surface, parts));

    // Scattered pixels beyond a handful of pieces: the pieces stay few
    // (the first ones become one box) and still hold every pixel.
    Canvas dots(100, 100);
    // The last pixel is at 5 * 19 = 95, hence the edge at 96. Six separate places exceed the four
    // pieces allowed, so some must be merged; the test leaves open which ones, as long as no pixel
    // is lost.
    for (int i = 0; i < 6; ++i) SetPixel(dots.hdc, i * 19, i * 19, kRed);
    EXPECT_EQ(CloseDC(dots.hdc, &parts), (Rect{0, 0, 96, 96}));
    EXPECT_LE(parts.size(), 4u);
    EXPECT_GE(parts.size(), 1u);
    EXPECT_TRUE(covered(dots.surface, parts));

    // A shape that reaches back towards an earlier piece joins it.
    Canvas joining(60, 20);
    SetPixel(joining.hdc, 2, 2, kRed);
    SetPixel(joining.hdc, 40, 2, kRed);
    joining.useColor(kRed);
    // The rectangle starts two columns after the first pixel's piece ends (3 to 5) and stops two
    // columns before the second begins (38 to 40). Even without touching, all three become one
    // piece, so nearness is enough to join.
    Rectangle(joining.hdc, 5, 1, 38, 4);
    EXPECT_EQ(CloseDC(joining.hdc, &parts), (Rect{2, 1, 41, 4}));
    EXPECT_TRUE(covered(joining.surface, parts));
    EXPECT_EQ(parts, (std::vector<Rect>{{2, 1, 41, 4}}));

    // Nothing drawn: no pieces.
    Canvas untouched(10, 10);
    // The list starts with a leftover entry to show that CloseDC replaces the caller's contents
    // instead of appending to them. The tests above rely on this when they reuse the same vector.
    parts = {Rect{0, 0, 1, 1}};
    EXPECT_TRUE(CloseDC(untouched.hdc, &parts).empty());
    EXPECT_TRUE(parts.empty());
}

// What a device context painted over see-through pixels, apart from what
// it painted over pixels painted before: only there does the window's
// painted outline change.
TEST(DirtyBox, SeeThroughPixelsPaintedArePiecesOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<Rect> before;  // painted beforehand
        std::vector<Rect> drawn;   // then painted by the context
        std::vector<Rect> seeThrough;
    };
    // In the third case the painted part ends at column 20, so the rectangle starting at 25 is
    // reported whole and the other one not at all. In the fourth only row 10 is new, so the piece
    // shrinks to that single row although the rectangle is six rows high.
    const Case cases[] = {
        {"on a clear surface", {}, {{5, 5, 15, 15}}, {{5, 5, 15, 15}}},
        {"inside what was painted", {{0, 0, 40, 30}}, {{5, 5, 15, 15}, {25, 5, 35, 15}}, {}},
        {"one of two places reaches out", {{0, 0, 20, 30}}, {{5, 5, 15, 15}, {25, 5, 35, 15}}, {{25, 5, 35, 15}}},
        {"one row over the edge", {{0, 0, 40, 10}}, {{5, 5, 15, 11}}, {{5, 10, 15, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 30);
        canvas.useColor(kRed);
        for (const Rect& r : c.before) Rectangle(canvas.hdc, r.left, r.top, r.right, r.bottom);
        // The base painting is done in a context of its own. If the same one stayed open, the red
        // rectangles would be counted among its pieces and, on the clear surface, as see-through
        // ones.
        CloseDC(canvas.hdc);
        canvas.hdc = plat::gdi::OpenDC(canvas.surface);
        // The new context starts again with the default pen and brush, so the colour has to be
        // selected anew.
        canvas.useColor(kBlue);
        for (const Rect& r : c.drawn) Rectangle(canvas.hdc, r.left, r.top, r.right, r.bottom);
        std::vector<Rect> parts, seeThrough;
        CloseDC(canvas.hdc, &parts, &seeThrough);
        EXPECT_EQ(parts, c.drawn);
        EXPECT_EQ(seeThrough, c.seeThrough);
    }
}

// An ellipse drawn with no clip region (as a tick draws its pupils) paints
// the same pixels and tells the same pieces, see-through ones included, as
// one drawn through a clip region that holds the whole surface, also where
// it reaches past the surface's edges.
TEST(DirtyBox, EllipseWithoutClipTellsWhatAClippedOneTells) {
    struct Case {
        const char* name;
        Rect before;  // painted beforehand
        std::vector<Rect> drawn;
    };
    const Case cases[] = {
        {"on a clear surface", {}, {{5, 5, 15, 15}}},
        {"a pupil moved inside its eyeball", {2, 2, 38, 28}, {{5, 5, 24, 24}, {7, 6, 26, 25}}},
        {"half over the painted part", {0, 0, 40, 12}, {{5, 5, 20, 20}}},
        {"past the left and top edges", {0, 0, 10, 10}, {{-6, -4, 9, 11}}},
        {"past the right and bottom edges", {}, {{30, 22, 47, 37}}},
        {"two far apart, one reaching out", {0, 0, 20, 30}, {{3, 3, 13, 13}, {24, 8, 39, 19}}},
        {"wholly off the surface", {}, {{45, 5, 55, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws one case from scratch with the given clip and returns the picture with the number
        // of pixels written, so that one comparison covers both. The pieces come back through the
        // references. An empty clip list takes the path without a clip region; a single rectangle
        // of 40x30 allows the same pixels but goes through clipping.
        auto draw = [&](std::vector<Rect> clip, std::vector<Rect>& parts, std::vector<Rect>& seeThrough) {
            Canvas canvas(40, 30);
            canvas.useColor(kRed);
            if (!c.before.empty()) Rectangle(canvas.hdc, c.before.left, c.before.top, c.before.right, c.before.bottom);
            CloseDC(canvas.hdc);
            canvas.hdc = plat::gdi::OpenDC(canvas.surface, std::move(clip));
            canvas.useColor(kBlue);
            // Read after the base rectangle, so that only the ellipses are counted.
            const long long before = PixelsWritten();
            for (const Rect& r : c.drawn) Ellipse(canvas.hdc, r.left, r.top, r.right, r.bottom);
            const long long written = PixelsWritten() - before;
            CloseDC(canvas.hdc, &parts, &seeThrough);
            return std::pair{canvas.text(), written};
        };
        std::vector<Rect> parts, seeThrough, clippedParts, clippedSeeThrough;
        const auto straight = draw({}, parts, seeThrough);
        const auto clipped = draw({{0, 0, 40, 30}}, clippedParts, clippedSeeThrough);
        EXPECT_EQ(straight, clipped);
        EXPECT_EQ(parts, clippedParts);
        EXPECT_EQ(seeThrough, clippedSeeThrough);
    }
}

TEST(DeviceContext, OpenCloseAndCounters) {
    Surface s(10, 10);
    // The count covers all open contexts, so the test compares against its value at the start
    // instead of assuming zero.
    const int open = OpenDCCount();
    HDC a = OpenDC(s);
    HDC b = OpenDC(s);
    EXPECT_NE(a, b);
    EXPECT_TRUE(IsOpenDC(a));
    EXPECT_EQ(OpenDCCount(), open + 2);

    const long long before = PixelsWritten();
    Rectangle(a, 0, 0, 3, 3);  // 9 pixels, counted while a is open
    EXPECT_EQ(PixelsWritten(), before + 9);
    CloseDC(a);
    EXPECT_EQ(PixelsWritten(), before + 9);  // and still after it closed
    EXPECT_FALSE(IsOpenDC(a));
    EXPECT_EQ(OpenDCCount(), open + 1);

    // A closed context is a dead handle: nothing draws through it.
    EXPECT_FALSE(Ellipse(a, 0, 0, 10, 10));
    // Each call reports failure in its own way: FALSE, a null handle, a zero position or an empty
    // box. Closing twice must not lower the count again, and the pixel counter shows that none of
    // these calls reached the surface, though it still exists and b is open on it.
    EXPECT_FALSE(LineTo(a, 5, 5));
    EXPECT_EQ(SelectObject(a, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_EQ(MoveTo(a, 1, 1), 0u);
    EXPECT_TRUE(CloseDC(a).empty());
    EXPECT_EQ(OpenDCCount(), open + 1);
    EXPECT_EQ(PixelsWritten(), before + 9);

    EXPECT_FALSE(IsOpenDC(nullptr));
    // A valid handle of another kind is not a context either.
    EXPECT_FALSE(IsOpenDC(reinterpret_cast<HDC>(GetStockObject(BLACK_PEN))));
    CloseDC(b);
    EXPECT_EQ(OpenDCCount(), open);
}

TEST(Objects, CreatedPensAndBrushesAreCountedUntilDeleted) {
    const int live = LiveObjectCount();
    HPEN pen = CreatePen(PS_SOLID, 2, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    ASSERT_NE(pen, nullptr);
    ASSERT_NE(brush, nullptr);
    EXPECT_NE(pen, brush);
    EXPECT_EQ(LiveObjectCount(), live + 2);
    GetStockObject(WHITE_BRUSH);
    EXPECT_EQ(LiveObjectCount(), live + 2);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(LiveObjectCount(), live);
    // A deleted handle is dead for good.
    EXPECT_FALSE(DeleteObject(pen));
    // The brush was deleted above, so selecting it yields null, and the failed second delete of
    // the pen must not have lowered the count a second time.
    Canvas c(4, 4);
    EXPECT_EQ(SelectObject(c.hdc, brush), nullptr);
    EXPECT_EQ(LiveObjectCount(), live);
}

TEST(Objects, BadHandlesAreRejected) {
    Canvas c(4, 4);
    // Besides null and an arbitrary number, the list holds a live handle of the wrong kind and a
    // real address that is no handle. A lookup that followed the value as a pointer would misread
    // the last one.
    const HGDIOBJ bad[] = {nullptr, reinterpret_cast<HGDIOBJ>(0x1234), reinterpret_cast<HGDIOBJ>(c.hdc),
                           reinterpret_cast<HGDIOBJ>(&c)};
    for (HGDIOBJ h : bad) {
        EXPECT_FALSE(DeleteObject(h));
        EXPECT_EQ(SelectObject(c.hdc, h), nullptr);
    }
    // The selection is unchanged.
    EXPECT_EQ(SelectObject(c.hdc, GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    // The valid indexes run from WHITE_BRUSH to NULL_PEN; both calls step just outside that range,
    // and CreatePen is given a style one past PS_INSIDEFRAME.
    EXPECT_EQ(GetStockObject(-1), nullptr);
    EXPECT_EQ(GetStockObject(NULL_PEN + 1), nullptr);
    EXPECT_EQ(CreatePen(PS_INSIDEFRAME + 1, 1, 0), nullptr);
}

TEST(Objects, StockObjectsAreFixedAndNeverDeleted) {
    const int live = LiveObjectCount();
    for (int i = WHITE_BRUSH; i <= NULL_PEN; ++i) {
        HGDIOBJ h = GetStockObject(i);
        ASSERT_NE(h, nullptr) << i;
        EXPECT_EQ(GetStockObject(i), h);
        // Deleting a stock object reports success but changes nothing: the same handle comes back
        // afterwards and the live count stays put.
        EXPECT_TRUE(DeleteObject(h));
        EXPECT_EQ(GetStockObject(i), h);
    }
    EXPECT_EQ(LiveObjectCount(), live);
    // Still usable after the attempted deletes.
    Canvas c(6, 6);
    // A black brush with a white pen is the reverse of the defaults, so the pixels prove that the
    // stock objects were really selected.
    c.useStock(BLACK_BRUSH);
    c.useStock(WHITE_PEN);
    Ellipse(c.hdc, 0, 0, 6, 6);
    EXPECT_EQ(GetPixel(c.hdc, 0, 3), kWhite);
    EXPECT_EQ(GetPixel(c.hdc, 3, 3), kBlack);
}

TEST(Objects, SelectObjectReturnsThePreviousOfTheSameKind) {
    Canvas c(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kRed);
    // Pen and brush are held separately: selecting the brush returns the white stock brush, not
    // the pen chosen just before. The last two selects put stock objects back, because the deletes
    // below would fail on selected objects.
    EXPECT_EQ(SelectObject(c.hdc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(c.hdc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(c.hdc, GetStockObject(GRAY_BRUSH)), brush);
    EXPECT_EQ(SelectObject(c.hdc, GetStockObject(BLACK_PEN)), pen);
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(Objects, SelectedObjectCannotBeDeleted) {
    const int live = LiveObjectCount();
    Surface s(8, 8);
    HDC a = OpenDC(s);
    HDC b = OpenDC(s);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ oldA = SelectObject(a, pen);
    SelectObject(b, pen);

    // The refused delete leaves the pen counted and usable. It stays refused until neither context
    // holds the pen, whether it leaves by another select, as in a, or by CloseDC, as in b.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(LiveObjectCount(), live + 1);
    // Still alive and drawing.
    MoveTo(a, 0, 0);
    LineTo(a, 3, 0);
    EXPECT_EQ(GetPixel(a, 0, 0), kRed);

    // Deselected from one context, still selected in the other.
    EXPECT_EQ(SelectObject(a, oldA), pen);
    EXPECT_FALSE(DeleteObject(pen));
    // Closing the other context deselects it.
    CloseDC(b);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(LiveObjectCount(), live);
    CloseDC(a);
}

TEST(Objects, SelectingTheSameObjectTwiceNeedsOneDeselect) {
    Surface s(4, 4);
    HDC dc = OpenDC(s);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(dc, brush);
    // If each select added to a use count, the brush would stand at two here, and the single
    // deselect below would leave it undeletable.
    EXPECT_EQ(SelectObject(dc, brush), brush);
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(brush));
    CloseDC(dc);
}

}  // namespace
