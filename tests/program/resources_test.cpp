// The program's resources as the platform reads them from the embedded
// resource script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

#include "res/resources.h"

namespace {

TEST(Resources, DragonflyCursor) {
    const plat::CursorImage* cursor = plat::res::findCursor("VUDEDO");
    ASSERT_NE(cursor, nullptr);
    const plat::Image& img = cursor->image;
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 32);
    ASSERT_EQ(img.pixels.size(), 32u * 32u);
    EXPECT_EQ(cursor->hotspot.x, 18);
    EXPECT_EQ(cursor->hotspot.y, 17);

    auto at = [&](int x, int y) { return img.pixels[static_cast<std::size_t>(y) * 32 + x]; };
    auto opaque = [&](int x, int y) { return (at(x, y) >> 24) != 0; };

    // Two colours and transparency.
    std::set<std::uint32_t> colours;
    for (std::uint32_t p : img.pixels)
        if ((p >> 24) != 0) colours.insert(p);
    EXPECT_EQ(colours, (std::set<std::uint32_t>{0xFF000000u, 0xFFFFFFFFu}));

    // The figure fills columns and rows 12 to 31.
    int minX = 32, minY = 32, maxX = -1, maxY = -1;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!opaque(x, y)) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
    EXPECT_EQ(minX, 12);
    EXPECT_EQ(minY, 12);
    EXPECT_EQ(maxX, 31);
    EXPECT_EQ(maxY, 31);

    // The hot spot is on the head, which is white inside its black outline;
    // the tail ends in the lower right corner.
    EXPECT_EQ(at(18, 17), 0xFFFFFFFFu);
    EXPECT_TRUE(opaque(31, 31));
    // Outlined: no white pixel touches a transparent one side by side.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (at(x, y) != 0xFFFFFFFFu) continue;
            const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& s : d) {
                int nx = x + s[0], ny = y + s[1];
                if (nx < 0 || ny < 0 || nx >= 32 || ny >= 32) continue;
                EXPECT_TRUE(opaque(nx, ny)) << "white (" << x << "," << y << ") next to transparent";
            }
        }
    }
}

}  // namespace
