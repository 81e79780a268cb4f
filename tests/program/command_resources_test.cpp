// The context menu, the About box and its icon as the platform reads them
// from the embedded resource script.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <set>
#include <string>
#include <vector>

#include "res/resources.h"
#include "windows.h"

namespace {

using plat::DialogControl;
using plat::MenuItem;
using Kind = DialogControl::Kind;

struct ItemWant {
    const char* text;
    UINT id;  // 0: a submenu or separator
    bool popup;
    bool separator;
};

void ExpectItems(const std::vector<MenuItem>& items, const std::vector<ItemWant>& want) {
    ASSERT_EQ(items.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(items[i].popup, want[i].popup);
        EXPECT_EQ(items[i].separator, want[i].separator);
        if (!want[i].separator) {
            EXPECT_EQ(items[i].text, want[i].text);
        }
        if (!want[i].popup && !want[i].separator) {
            EXPECT_EQ(items[i].id, want[i].id);
        }
    }
}

TEST(CommandResources, PopupMenu) {
    const plat::MenuTemplate* menu = plat::res::findMenu("PopupMenu");
    ASSERT_NE(menu, nullptr);
    ExpectItems(menu->items, {{"IDE_DUMMY", 0, true, false}});
    const std::vector<MenuItem>& context = menu->items[0].items;
    ExpectItems(context, {{"Clear (&L)", 2, false, false},
                          {"Colors (&C)", 0, true, false},
                          {"About...(&A)", 1, false, false},
                          {"", 0, false, true},
                          {"Exit      (&X)", 4, false, false}});
    ExpectItems(context[1].items, {{"Iris (&I)", 5, false, false},
                                   {"Pupil (&P)", 6, false, false},
                                   {"Eyes Boundary (&E)", 7, false, false},
                                   {"Closed Eyes (&C)", 8, false, false}});
}

TEST(CommandResources, AboutBox) {
    const plat::DialogTemplate* d = plat::res::findDialog("AboutBox");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->box, (plat::Rect{0, 0, 130, 80}));
    EXPECT_EQ(d->style, 0x90C800C0u);
    EXPECT_EQ(d->caption, "About Ravireda");
    EXPECT_EQ(d->fontName, "system");
    EXPECT_EQ(d->pointSize, 10);
    struct ControlWant {
        Kind kind;
        int id;
        const char* text;  // null: the program's own line, any text
        plat::Rect box;
    } want[] = {
        {Kind::DefPushButton, IDOK, "OK", {39, 59, 89, 73}},
        {Kind::LeftText, -1, "Ravireda Ver1.3E ", {43, 9, 112, 18}},
        {Kind::LeftText, -1, nullptr, {17, 34, 118, 42}},
        {Kind::Icon, -1, "103", {13, 10, 31, 30}},
        {Kind::LeftText, -1, "for Windows 3.1", {44, 19, 104, 27}},
        {Kind::LeftText, -1, nullptr, {24, 45, 105, 53}},
    };
    ASSERT_EQ(d->controls.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        const DialogControl& c = d->controls[i];
        EXPECT_EQ(c.kind, want[i].kind);
        EXPECT_EQ(c.id, want[i].id);
        EXPECT_EQ(c.box, want[i].box);
        if (want[i].text) {
            EXPECT_EQ(c.text, want[i].text);
        } else {
            EXPECT_FALSE(c.text.empty());
            // It fits its line in the 10-point system font (4 units a character).
            EXPECT_LE(static_cast<int>(c.text.size()) * 4, c.box.width()) << c.text;
        }
    }
}

// A small window: black frame, a title bar with a blue caption, a
// see-through client area with a closed left eye and an open right one.
TEST(CommandResources, AboutIcon) {
    const plat::IconImage* icon = plat::res::findIcon(MAKEINTRESOURCE(103));
    ASSERT_NE(icon, nullptr);
    const plat::Image& img = icon->image;
    ASSERT_EQ(img.width, 32);
    ASSERT_EQ(img.height, 32);
    auto at = [&](int x, int y) { return img.pixels[static_cast<std::size_t>(y) * 32 + x]; };
    constexpr std::uint32_t kBlack = 0xFF000000u;
    constexpr std::uint32_t kClear = 0;

    // Sixteen colours at most, each one of the standard sixteen.
    const std::set<std::uint32_t> standard = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::set<std::uint32_t> used;
    for (std::uint32_t p : img.pixels)
        if ((p >> 24) != 0) used.insert(p & 0xFFFFFFu);
    for (std::uint32_t c : used) EXPECT_TRUE(standard.count(c)) << std::hex << c;

    // The frame, rows 1 to 30, closed all round; the title bar's caption is blue.
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(at(x, 1), kBlack) << x;
        EXPECT_EQ(at(x, 30), kBlack) << x;
    }
    for (int y = 1; y <= 30; ++y) {
        EXPECT_EQ(at(0, y), kBlack) << y;
        EXPECT_EQ(at(31, y), kBlack) << y;
    }
    int blue = 0;
    for (int y = 2; y < 7; ++y)
        for (int x = 1; x < 31; ++x) blue += (at(x, y) & 0xFFFFFFu) == 0x000080 && (at(x, y) >> 24) != 0;
    EXPECT_GT(blue, 30);

    // The client: see-through, holding only black strokes.
    int clear = 0;
    for (int y = 8; y < 30; ++y)
        for (int x = 1; x < 31; ++x) {
            EXPECT_TRUE(at(x, y) == kClear || at(x, y) == kBlack) << x << "," << y;
            clear += at(x, y) == kClear;
        }
    EXPECT_GT(clear, 22 * 30 / 2);
    // The left eye closed: a stroke across it, nothing filled.
    for (int x = 3; x < 14; ++x) EXPECT_EQ(at(x, 18), kBlack) << x;
    EXPECT_EQ(at(8, 12), kClear);
    EXPECT_EQ(at(8, 24), kClear);
    // The right eye open: a black pupil inside an unfilled outline.
    EXPECT_EQ(at(23, 19), kBlack);
    EXPECT_EQ(at(20, 19), kClear);
    EXPECT_EQ(at(26, 19), kClear);
    EXPECT_EQ(at(17, 19), kBlack);  // the outline, left and right
    EXPECT_EQ(at(29, 19), kBlack);
}

}  // namespace
