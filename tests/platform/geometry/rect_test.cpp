// Rect is half-open: it holds its left and top edges, not its right and
// bottom ones; an empty rectangle takes no part in a union.
#include "geometry/geometry.h"

#include <gtest/gtest.h>

namespace {

using plat::Point;
using plat::Rect;

TEST(Rect, HoldsItsLeftAndTopEdgesOnly) {
    const Rect r{10, 20, 30, 40};
    struct Case {
        Point p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},  {{29, 39}, true},  {{30, 20}, false},
        {{10, 40}, false}, {{9, 25}, false},  {{15, 19}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_FALSE((Rect{5, 5, 5, 9}).contains({5, 5})) << "an empty rectangle holds no point";
}

TEST(Rect, IntersectionAndUnion) {
    struct Case {
        Rect a, b, intersection, bounding;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        // Touching edges share no pixel.
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {30, 30, 40, 40}, {}, {0, 0, 40, 40}},
        // An empty rectangle, wherever it stands, does not stretch the union.
        {{0, 0, 10, 10}, {50, 50, 50, 60}, {}, {0, 0, 10, 10}},
        {{-5, -5, -5, -5}, {20, 20, 30, 30}, {}, {20, 20, 30, 30}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.intersected(c.b), c.intersection) << c.b.left << "," << c.b.top;
        EXPECT_EQ(c.b.intersected(c.a), c.intersection) << c.b.left << "," << c.b.top;
        EXPECT_EQ(c.a.united(c.b), c.bounding) << c.b.left << "," << c.b.top;
        EXPECT_EQ(c.b.united(c.a), c.bounding) << c.b.left << "," << c.b.top;
    }
}

}  // namespace
