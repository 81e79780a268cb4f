// The pixel grid parser, on small grids.
#include "res/pixel_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace plat;
using namespace plat::res;

namespace {

// Hands short grid texts to the parser and checks the image and hotspot it returns, or the
// diagnostic it leaves behind. A text that parses gives a filled optional; one that fails gives an
// empty one and adds its file, line and message to the caller's list. Texts are read by the cursor
// rules unless GridUse::Icon is passed, which forbids a hotspot.
TEST(PixelGrid, ColoursRowsAndHotspot) {
    std::vector<Diagnostic> problems;
    // The text mixes in what must be tolerated: CRLF line ends, blank lines before and after the
    // grid, blanks after a row, both spellings of colour, and hex digits in either case.
    std::optional<PixelGrid> g = parsePixelGrid(
        "# comment\r\n"
        "size 3 2\r\n"
        "\r\n"
        "hotspot 2 1\r\n"
        "colour . transparent\r\n"
        "colour # 000000\r\n"
        "color o FFfF0a\r\n"
        "grid\r\n"
        "#o.  \r\n"
        ".#o\r\n"
        "\r\n",
        "t.cursor", problems);
    ASSERT_TRUE(g) << problems.at(0).toString();
    EXPECT_EQ(g->image.width, 3);
    EXPECT_EQ(g->image.height, 2);
    // A colour gains a full alpha byte, so FFfF0a becomes 0xFFFFFF0A, while transparent is zero in
    // all four bytes. The first three values are the row "#o.", the next three ".#o".
    EXPECT_EQ(g->image.pixels,
              (std::vector<std::uint32_t>{0xFF000000, 0xFFFFFF0A, 0x00000000, 0x00000000, 0xFF000000, 0xFFFFFF0A}));
    ASSERT_TRUE(g->hotspot);
    EXPECT_EQ(*g->hotspot, (Point{2, 1}));
}

TEST(PixelGrid, RowsMayStartWithTheCommentCharacter) {
    std::vector<Diagnostic> problems;
    // Once the grid line is passed, '#' is a pixel and no longer starts a comment. The last row
    // also counts without a newline after it.
    std::optional<PixelGrid> g = parsePixelGrid("size 2 1\ncolour # 102030\ngrid\n##", "t.icon", problems,
                                                GridUse::Icon);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->image.pixels, (std::vector<std::uint32_t>{0xFF102030, 0xFF102030}));
    EXPECT_FALSE(g->hotspot);
}

TEST(PixelGrid, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"size 2 2\ncolour x 000000\ngrid\nxx\nx\n", 5, "row has 1 characters, expected 2"},
        {"size 2 2\ncolour x 000000\ngrid\nxx\nxxx\n", 5, "row has 3 characters"},
        {"size 2 1\ncolour x 000000\ngrid\nxy\n", 4, "pixel 'y' in column 2 has no colour line"},
        {"size 2 1\ncolour x 000000\ngrid\nx\xC3\n", 4, "pixel byte 195 in column 2"},
        {"size 2 1\ncolour x 000000\ngrid\nxx\nxx\n", 5, "more rows than the size gives"},
        {"size 2 2\ncolour x 000000\ngrid\nxx\n", 4, "grid has 1 rows, expected 2"},
        {"size 2 2\ncolour x 000000\n", 2, "no grid line"},
        {"", 1, "no grid line"},
        {"colour x 000000\ngrid\n", 2, "grid before size"},
        {"size 0 2\n", 1, "size must be 1 to 256"},
        {"size 300 2\n", 1, "size must be 1 to 256"},
        {"size 2\n", 1, "expected \"size WIDTH HEIGHT\""},
        {"size 2 2\nsize 2 2\n", 2, "size given twice"},
        {"size 2 2\nhotspot 2 0\ncolour x 000000\ngrid\nxx\nxx\n", 2, "hotspot outside the image"},
        {"size 2 2\nhotspot a b\n", 2, "expected \"hotspot X Y\""},
        {"size 2 2\ncolour x 00000\n", 2, "neither RRGGBB nor transparent"},
        {"size 2 2\ncolour x 0000gg\n", 2, "neither RRGGBB nor transparent"},
        {"size 2 2\ncolour xx 000000\n", 2, "expected \"colour CHARACTER"},
        {"size 2 2\ncolour x 000000\ncolour x ffffff\n", 3, "given twice"},
        {"size 2 2\nshape round\n", 2, "unknown line \"shape\""},
    };
    for (const Case& c : cases) {
        std::vector<Diagnostic> problems;
        EXPECT_FALSE(parsePixelGrid(c.text, "bad.cursor", problems)) << c.text;
        // Parsing stops at the first problem: the "shape round" text has no grid line either, yet
        // only the unknown line is reported.
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_EQ(problems[0].file, "bad.cursor");
        EXPECT_EQ(problems[0].line, c.line) << problems[0].toString();
        EXPECT_NE(problems[0].message.find(c.message), std::string::npos) << problems[0].toString();
    }
}

TEST(PixelGrid, AnIconGivesNoHotspot) {
    std::vector<Diagnostic> problems;
    // The hotspot lies inside the image and the grid is complete, so the icon rule alone refuses
    // this text.
    EXPECT_FALSE(parsePixelGrid("size 1 1\nhotspot 0 0\ncolour x 000000\ngrid\nx\n", "a.icon", problems,
                                GridUse::Icon));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].toString(), "a.icon:2: an icon has no hotspot");
}

}  // namespace
