// The visible shape of a window from its painted pixels, and the memory of
// the painted outline that decides when the shape must be sent again.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "qt/window/painted_mask.h"
#include "qt/window/shape_rects.h"

using plat::Rect;
using plat::Surface;

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlue = 0xFF0000A0;

void fill(Surface& s, const Rect& r, std::uint32_t color) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s.row(y)[x] = color;
}

// An ellipse of painted pixels inside `box`, as the eyes paint them.
void ellipse(Surface& s, const Rect& box, std::uint32_t color) {
    double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    double rx = box.width() / 2.0, ry = box.height() / 2.0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) {
            double u = (x - cx) / rx, v = (y - cy) / ry;
            if (u * u + v * v <= 1.0) s.row(y)[x] = color;
        }
}

std::set<std::pair<int, int>> paintedOf(const Surface& s) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x)
            if (s.painted(x, y)) out.insert({x, y});
    return out;
}

std::set<std::pair<int, int>> coveredBy(const std::vector<Rect>& rects, int& overlaps) {
    std::set<std::pair<int, int>> out;
    overlaps = 0;
    for (const Rect& r : rects)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (!out.insert({x, y}).second) ++overlaps;
    return out;
}
}  // namespace

TEST(ShapeRects, NothingPaintedIsAnEmptyShape) {
    Surface s(40, 30);
    EXPECT_TRUE(plat::qt::shapeRects(s).empty());
}

TEST(ShapeRects, RowsWithTheSameRunsFormOneBand) {
    Surface s(40, 30);
    fill(s, {2, 5, 10, 15}, kWhite);
    fill(s, {20, 5, 30, 15}, kBlue);
    fill(s, {20, 15, 30, 20}, kWhite);
    std::vector<Rect> expected = {{2, 5, 10, 15}, {20, 5, 30, 15}, {20, 15, 30, 20}};
    EXPECT_EQ(plat::qt::shapeRects(s), expected);
}

TEST(ShapeRects, TwoEyesAreCoveredExactlyInBandedOrder) {
    Surface s(201, 157);
    ellipse(s, {6, 4, 95, 152}, kWhite);
    ellipse(s, {106, 4, 195, 152}, kWhite);
    ellipse(s, {30, 60, 60, 90}, kBlue);  // a pupil changes nothing of the outline
    std::vector<Rect> rects = plat::qt::shapeRects(s);

    int overlaps = 0;
    EXPECT_EQ(coveredBy(rects, overlaps), paintedOf(s));
    EXPECT_EQ(overlaps, 0);
    for (std::size_t i = 1; i < rects.size(); ++i) {
        const Rect& a = rects[i - 1];
        const Rect& b = rects[i];
        bool sameBand = a.top == b.top;
        if (sameBand) {
            EXPECT_EQ(a.bottom, b.bottom) << "rect " << i;
            EXPECT_LE(a.right, b.left) << "rect " << i;
        } else {
            EXPECT_LE(a.bottom, b.top) << "rect " << i;
        }
    }
    // Rows of an ellipse repeat near its widest part: fewer bands than rows.
    EXPECT_LT(rects.size(), 2u * 148u);
}

TEST(PaintedMask, OnlyAChangedOutlineCounts) {
    Surface s(60, 40);
    ellipse(s, {0, 0, 30, 40}, kWhite);
    ellipse(s, {30, 0, 60, 40}, kWhite);
    plat::qt::PaintedMask mask;
    EXPECT_TRUE(mask.update(s, s.bounds())) << "the first look always counts";
    EXPECT_FALSE(mask.update(s, s.bounds())) << "nothing changed";

    // A pupil moves inside its eyeball: painted over, painted anew.
    fill(s, {10, 15, 16, 21}, kWhite);
    fill(s, {12, 17, 18, 23}, kBlue);
    EXPECT_FALSE(mask.update(s, {10, 15, 18, 23}));

    // A wink: the window is cleared and repainted; the left eyeball goes,
    // thin strokes stay.
    Rect leftEye{0, 0, 30, 40};
    fill(s, s.bounds(), Surface::kTransparent);
    ellipse(s, {30, 0, 60, 40}, kWhite);
    fill(s, {2, 20, 28, 21}, 0xFF000000);
    mask.surfaceCleared();
    EXPECT_TRUE(mask.update(s, leftEye)) << "a clear is looked at everywhere";
    EXPECT_FALSE(mask.update(s, leftEye));

    s.resize(80, 40);
    EXPECT_TRUE(mask.update(s, {})) << "a new size is a new outline";
    mask.reset();
    EXPECT_TRUE(mask.update(s, {}));
}

TEST(PaintedMask, WithoutAClearOnlyPaintingOntoSeeThroughPixelsCounts) {
    // Two eyes with a see-through gap between them.
    Surface s(60, 40);
    ellipse(s, {0, 0, 28, 40}, kWhite);
    ellipse(s, {32, 0, 60, 40}, kWhite);
    plat::qt::PaintedMask mask;
    ASSERT_TRUE(mask.update(s, s.bounds()));

    // Both pupils move in one tick: the change spans the gap, which stays see-through.
    fill(s, {10, 15, 18, 23}, kBlue);
    fill(s, {42, 15, 50, 23}, kBlue);
    EXPECT_FALSE(mask.update(s, {10, 15, 50, 23}));

    // Drawing onto the gap changes the outline, and so does one pixel in a corner.
    fill(s, {28, 18, 32, 19}, kBlue);
    EXPECT_TRUE(mask.update(s, {10, 15, 50, 23}));
    fill(s, {0, 0, 1, 1}, kBlue);
    EXPECT_TRUE(mask.update(s, {0, 0, 1, 1}));
    EXPECT_FALSE(mask.update(s, s.bounds()));
}

TEST(PaintedMask, TheGapBetweenTheEyesIsLeftOutOfWhatIsShown) {
    Surface s(100, 40);
    ellipse(s, {0, 0, 40, 40}, kWhite);
    ellipse(s, {60, 0, 100, 40}, kWhite);
    plat::qt::PaintedMask mask;
    mask.update(s, s.bounds());
    struct Case {
        Rect area;
        int minGap;
        std::vector<Rect> parts;
    };
    const Case cases[] = {
        // A change across both eyes: one band per eye.
        {{10, 10, 90, 30}, 16, {{10, 10, 40, 30}, {60, 10, 90, 30}}},
        // Bands closer than the gap allows are one.
        {{10, 10, 90, 30}, 21, {{10, 10, 90, 30}}},
        // A pupil's piece inside an eye, its middle row painted all across;
        // one reaching past the eye's side, whose middle row is not.
        {{6, 14, 30, 26}, 16, {{6, 14, 30, 26}}},
        {{24, 2, 52, 30}, 4, {{24, 2, 40, 30}}},
        // Nothing painted, nothing to show; the part off the surface is dropped.
        {{42, 0, 58, 40}, 16, {}},
        {{70, 15, 130, 25}, 16, {{70, 15, 100, 25}}},
    };
    std::vector<Rect> parts = {{1, 2, 3, 4}};  // what the last frame left
    for (const Case& c : cases) {
        mask.paintedParts(c.area, c.minGap, parts);
        EXPECT_EQ(parts, c.parts) << c.area.left << "," << c.minGap;
    }
}
