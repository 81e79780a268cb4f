// DamageRects: a frame's changed pixels as the few pieces the X11 desktop
// puts to the server, one PutImage each.
#include "geometry/damage_rects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using plat::DamageRects;
using plat::Rect;

DamageRects damageOf(const std::vector<Rect>& added) {
    DamageRects d;
    for (const Rect& r : added) d.add(r);
    return d;
}

struct PiecesCase {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> pieces;
};

TEST(DamageRects, PiecesFromWhatWasAdded) {
    const PiecesCase cases[] = {
        {"nothing", {}, {}},
        {"an empty rectangle adds nothing", {{5, 5, 5, 9}, {3, 3, 9, 3}}, {}},
        {"one rectangle", {{10, 10, 20, 20}}, {{10, 10, 20, 20}}},
        {"one inside another", {{10, 10, 40, 40}, {20, 20, 30, 30}}, {{10, 10, 40, 40}}},
        // A pupil's rows, one after another, grow one piece.
        {"rows of one shape", {{12, 10, 18, 11}, {11, 11, 19, 12}, {10, 12, 20, 13}, {11, 13, 19, 14}},
         {{10, 10, 20, 14}}},
        // The two pupils of a tick, each its old and new place together.
        {"two pupils far apart",
         {{30, 40, 50, 60}, {33, 41, 53, 61}, {130, 40, 150, 60}, {133, 41, 153, 61}},
         {{30, 40, 53, 61}, {130, 40, 153, 61}}},
        // Seven columns between them join; eight keep them apart.
        {"7 pixels apart join", {{0, 0, 10, 10}, {17, 0, 27, 10}}, {{0, 0, 27, 10}}},
        {"8 pixels apart stay two", {{0, 0, 10, 10}, {18, 0, 28, 10}}, {{0, 0, 10, 10}, {18, 0, 28, 10}}},
        {"8 rows apart stay two", {{0, 0, 10, 10}, {0, 18, 10, 28}}, {{0, 0, 10, 10}, {0, 18, 10, 28}}},
        {"near only across a corner", {{0, 0, 10, 10}, {17, 17, 27, 27}}, {{0, 0, 27, 27}}},
        // The one that grew comes near a third: all three are one.
        {"a join reaches a third piece",
         {{0, 0, 10, 10}, {40, 0, 50, 10}, {20, 0, 30, 10}, {12, 0, 38, 10}},
         {{0, 0, 50, 10}}},
        {"the last piece grows into an earlier one",
         {{0, 0, 10, 10}, {30, 0, 40, 10}, {25, 0, 40, 10}, {15, 0, 40, 10}},
         {{0, 0, 40, 10}}},
        // Past four pieces the frame is one box: one request, not many.
        {"four pieces stay four",
         {{0, 0, 5, 5}, {100, 0, 105, 5}, {0, 100, 5, 105}, {100, 100, 105, 105}},
         {{0, 0, 5, 5}, {100, 0, 105, 5}, {0, 100, 5, 105}, {100, 100, 105, 105}}},
        {"a fifth makes one box",
         {{0, 0, 5, 5}, {100, 0, 105, 5}, {0, 100, 5, 105}, {100, 100, 105, 105}, {50, 50, 55, 55}},
         {{0, 0, 105, 105}}},
    };
    for (const PiecesCase& c : cases) {
        DamageRects d = damageOf(c.added);
        EXPECT_EQ(d.rects(), c.pieces) << c.what;
        EXPECT_EQ(d.empty(), c.pieces.empty()) << c.what;
    }
}

TEST(DamageRects, BoundsAndClear) {
    DamageRects d = damageOf({{10, 20, 30, 40}, {100, 5, 110, 25}});
    EXPECT_EQ(d.bounds(), (Rect{10, 5, 110, 40}));
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.bounds(), Rect{});
    // Cleared, it starts again: no piece of before is grown.
    d.add({200, 200, 210, 210});
    EXPECT_EQ(d.rects(), (std::vector<Rect>{{200, 200, 210, 210}}));
}

bool near(const Rect& a, const Rect& b) {
    return a.left < b.right + 8 && b.left < a.right + 8 && a.top < b.bottom + 8 && b.top < a.bottom + 8;
}
bool inside(const Rect& r, const Rect& piece) {
    return r.left >= piece.left && r.top >= piece.top && r.right <= piece.right && r.bottom <= piece.bottom;
}

// Whatever comes in, every rectangle added lies wholly inside one piece
// (nothing changed goes unshown) and no two pieces are near each other.
TEST(DamageRects, EverythingAddedIsInOnePieceAndNoPiecesAreNear) {
    std::uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    for (int run = 0; run < 200; ++run) {
        DamageRects d;
        std::vector<Rect> added;
        const int count = 1 + next(12);
        for (int i = 0; i < count; ++i) {
            int x = next(300), y = next(200);
            Rect r{x, y, x + 1 + next(30), y + 1 + next(20)};
            d.add(r);
            added.push_back(r);
        }
        const std::vector<Rect>& pieces = d.rects();
        ASSERT_LE(pieces.size(), 4u) << "run " << run;
        for (const Rect& r : added) {
            bool found = false;
            for (const Rect& p : pieces) found = found || inside(r, p);
            EXPECT_TRUE(found) << "run " << run << ": " << r.left << "," << r.top << " left out";
        }
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE(near(pieces[i], pieces[j])) << "run " << run << ": pieces " << i << " and " << j;
    }
}

}  // namespace
