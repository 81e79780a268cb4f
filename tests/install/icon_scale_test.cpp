// The desktop icons drawn from the About box's icon: enlarging repeats
// pixels, shrinking keeps one-pixel dark lines and see-through areas.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "icon_scale.h"
#include "res/pixel_grid.h"
#include "res/resources.h"
#include "windows.h"

using plat::Image;
using plat::dist::scaleIcon;

namespace {

constexpr std::uint32_t kClear = 0x00000000u, kBlack = 0xFF000000u, kBlue = 0xFF000080u, kGrey = 0xFFC0C0C0u;

Image grid(const std::string& rows, int size) {
    std::string text = "size " + std::to_string(size) + " " + std::to_string(size) +
                       "\ncolour . transparent\ncolour # 000000\ncolour b 000080\ncolour g c0c0c0\ngrid\n" + rows;
    std::vector<plat::res::Diagnostic> problems;
    std::optional<plat::res::PixelGrid> g = plat::res::parsePixelGrid(text, "fixture", problems, plat::res::GridUse::Icon);
    EXPECT_TRUE(g) << (problems.empty() ? "" : problems.front().toString());
    return g ? g->image : Image{};
}

std::uint32_t at(const Image& img, int x, int y) { return img.pixels.at(static_cast<std::size_t>(y) * img.width + x); }

TEST(IconScale, EnlargingRepeatsEachPixel) {
    Image src = grid("#b\ng.\n", 2);
    for (int factor : {1, 2, 3, 8}) {
        SCOPED_TRACE(factor);
        Image big = scaleIcon(src, 2 * factor);
        ASSERT_EQ(big.width, 2 * factor);
        ASSERT_EQ(big.pixels.size(), static_cast<std::size_t>(4 * factor * factor));
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x) EXPECT_EQ(at(big, x, y), at(src, x / factor, y / factor)) << x << "," << y;
    }
}

// Each 2 x 2 block of the source becomes one pixel: the darkest opaque one.
TEST(IconScale, ShrinkingKeepsTheDarkestOpaquePixel) {
    struct Case {
        const char* block;  // two rows of two
        std::uint32_t expected;
    };
    for (Case c : {Case{"..\n..\n", kClear}, Case{"..\n.g\n", kGrey}, Case{"gg\ng#\n", kBlack},
                   Case{"#.\n#.\n", kBlack}, Case{"bg\ngg\n", kBlue}, Case{"b.\n.#\n", kBlack}}) {
        SCOPED_TRACE(c.block);
        Image small = scaleIcon(grid(c.block, 2), 1);
        ASSERT_EQ(small.pixels.size(), 1u);
        EXPECT_EQ(small.pixels[0], c.expected);
    }
}

// The About box's own icon at the desktop's smallest size: the window's
// black frame stays closed all round, the caption stays blue, and both eyes
// still show, with see-through pixels between them.
TEST(IconScale, AboutIconAtSixteenKeepsFrameCaptionAndEyes) {
    const plat::IconImage* icon = plat::res::findIcon(MAKEINTRESOURCE(103));
    ASSERT_NE(icon, nullptr);
    Image small = scaleIcon(icon->image, 16);
    ASSERT_EQ(small.pixels.size(), 256u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(at(small, i, 0), kBlack) << "top, x " << i;
        EXPECT_EQ(at(small, i, 15), kBlack) << "bottom, x " << i;
        EXPECT_EQ(at(small, 0, i), kBlack) << "left, y " << i;
        EXPECT_EQ(at(small, 15, i), kBlack) << "right, y " << i;
    }
    EXPECT_EQ(at(small, 5, 1), kBlue);
    auto blackIn = [&](int x0, int x1) {
        int n = 0;
        for (int y = 5; y < 15; ++y)
            for (int x = x0; x < x1; ++x) n += at(small, x, y) == kBlack;
        return n;
    };
    EXPECT_GT(blackIn(1, 7), 3) << "the closed left eye";
    EXPECT_GT(blackIn(8, 15), 6) << "the open right eye";
    EXPECT_EQ(at(small, 7, 5), kClear);
}

}  // namespace
