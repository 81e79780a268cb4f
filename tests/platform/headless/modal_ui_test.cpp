// Modal UI on the headless desktop: menu texts, the colour dialog's
// swatches and selection, and the pictures of menus, the colour dialog and
// dialog boxes in the composite.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iomanip>
#include <set>
#include <string>
#include <vector>

#include "headless/bitmap_font.h"
#include "headless/color_dialog.h"
#include "headless/composite.h"
#include "headless/desktop_pattern.h"
#include "headless/headless_desktop.h"
#include "headless/menu_text.h"
#include "headless/pictures.h"
#include "modal_fixtures.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;

namespace {

using headless_test::contextMenu;
using headless_test::programRequest;
using headless_test::testDialog;

// Builds menus, requests, dialogs and windows by hand, asks the drawing code for a picture, and
// reads single pixels back out of it. The models behind the pictures are tested first, on their
// own, so a wrong selection can be told from a wrong drawing. Pixel lookups mask the value with
// 0xFFFFFF, because an image carries alpha in its top byte while the colour constants are compared
// without it. Positions are worked out from the layout helpers and font constants where these
// exist. The tests share no state: the fixtures return new values on each call.
TEST(MenuText, MnemonicsAndShownText) {
    struct Case {
        const char* text;
        const char* shown;
        int underline;
        char mnemonic;
    } cases[] = {
        {"Exit      (&X)", "Exit      (X)", 11, 'X'},
        {"&restore", "restore", 0, 'R'},
        {"Save && &quit", "Save & quit", 7, 'Q'},
        {"a&&b", "a&b", -1, 0},
        {"none", "none", -1, 0},
        {"trailing&", "trailing&", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MenuLabel l = menuLabel(c.text);
        EXPECT_EQ(l.text, c.shown);
        // The underline counts characters of the shown text, not of the source. In "Save && &quit"
        // the q is at index 9, but the doubled ampersand shrinks to one and the marker vanishes,
        // which leaves it at 7. Without a mnemonic the index is -1.
        EXPECT_EQ(l.underline, c.underline);
        // The mnemonic comes back in upper case, 'R' for "&restore", and as 0 when there is none.
        // An ampersand at the very end marks nothing and stays in the text.
        EXPECT_EQ(mnemonicOf(c.text), c.mnemonic);
    }
}

TEST(MenuPicture, ItemsRowsMnemonicsAndScreenEdges) {
    MenuTemplate t = contextMenu();
    Overlay o = menuOverlay(t, {10, 20}, {400, 300});
    EXPECT_EQ(o.rect.topLeft(), (Point{10, 20}));
    // 4 items of 14 rows, a separator of 7, the outline above and below.
    EXPECT_EQ(o.rect.height(), 4 * 14 + 7 + 2);
    // Coordinates here are relative to the menu's own box, not to the screen, so the {10, 20} it
    // was opened at plays no part.
    auto at = [&](int x, int y) { return o.image.pixels[static_cast<std::size_t>(y) * o.image.width + x] & 0xFFFFFFu; };
    // "Clear (&L)": the L is the 8th character; its underline is row 7 of
    // the text, which starts 3 rows into the first item (row 1).
    int underlineY = 1 + 3 + font::kUnderlineRow;
    // Seven characters precede the L once the ampersand is gone, and the label starts 13 pixels
    // into the box.
    int lLeft = 13 + 7 * font::kAdvance;
    for (int x = lLeft; x < lLeft + font::kGlyphWidth; ++x) EXPECT_EQ(at(x, underlineY), kText) << x;
    EXPECT_EQ(at(13, underlineY), kMenuBackground);  // 'C' is not underlined
    // The separator's line, across the box.
    int sepY = 1 + 3 * 14 + 7 / 2;
    // Three items come before the separator, so its middle row is 1 + 42 + 3 = 46. The probes lie
    // two pixels in from either side of the box, and the row above must still be background, which
    // keeps the line from growing upwards.
    EXPECT_EQ(at(2, sepY), kText);
    EXPECT_EQ(at(o.rect.width() - 3, sepY), kText);
    EXPECT_EQ(at(2, sepY - 1), kMenuBackground);

    // Near the bottom-right corner it moves left and up just enough.
    Rect r = menuRect(t, {390, 290}, {400, 300});
    // The menu is 65 rows high, so opening it at y 290 on a 300 row screen has to move its top to
    // 235. The size check below makes sure it was moved and not cut.
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    EXPECT_EQ(r.size(), o.rect.size());
}

// ---- The colour dialog ----------------------------------------------------

TEST(ColorDialogModel, FortyEightDistinctBasicColoursWithTheUsualOnes) {
    // A set drops repeats, so 48 entries mean 48 different colours; a repeated one would make the
    // first-match selection ambiguous.
    std::set<COLORREF> seen(std::begin(kBasicColors), std::end(kBasicColors));
    EXPECT_EQ(seen.size(), 48u);
    for (COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                       RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 128, 128), RGB(192, 192, 192)})
        EXPECT_TRUE(seen.count(c)) << std::hex << c;
}

// Swatches share one numbering: 0 to 47 are the basic grid, 48 to 63 the custom one. Black and red
// are in both grids of this request, as custom colours 0 and 1, yet 47 and 8 are expected rather
// than 48 and 49.
TEST(ColorDialogModel, InitialSelectionFirstMatchBasicBeforeCustom) {
    ColorRequest req = programRequest();
    EXPECT_EQ(ColorDialogModel(req).selected(), 47);  // black: the basic grid's last swatch
    req.initial = RGB(255, 0, 0);
    EXPECT_EQ(ColorDialogModel(req).selected(), 8);
    req.initial = RGB(0x12, 0x34, 0x56);  // in neither grid
    EXPECT_EQ(ColorDialogModel(req).selected(), -1);
    // With no swatch selected the requested colour is still the current one, so a colour outside
    // both grids is not lost.
    EXPECT_EQ(ColorDialogModel(req).current(), RGB(0x12, 0x34, 0x56));
    req.custom[5] = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(ColorDialogModel(req).selected(), 48 + 5);
    // The initial colour still matches custom swatch 5 here, so -1 shows that the flag is looked
    // at before the value.
    req.initialValid = false;
    EXPECT_EQ(ColorDialogModel(req).selected(), -1);
    EXPECT_EQ(ColorDialogModel(req).current(), 0u);
}

// Both grids act as one of 64 swatches in rows of eight, where left and right step by 1 and up and
// down by 8, modulo 64. Down from 43 gives 51, crossing into the custom grid; down from 59 gives
// 67 - 64 = 3; up from 3 gives -5 + 64 = 59.
TEST(ColorDialogModel, ArrowsMoveThroughOneGridAndWrap) {
    struct Case {
        int from;
        int vk;
        int to;
    } cases[] = {
        {0, VK_RIGHT, 1},  {7, VK_RIGHT, 8},   {47, VK_RIGHT, 48}, {63, VK_RIGHT, 0}, {0, VK_LEFT, 63},
        {48, VK_LEFT, 47}, {3, VK_DOWN, 11},   {43, VK_DOWN, 51},  {59, VK_DOWN, 3},  {3, VK_UP, 59},
        {50, VK_UP, 42},   {-1, VK_DOWN, 0},   {-1, VK_LEFT, 0},   {5, VK_RETURN, 5},
    };
    for (const Case& c : cases) {
        ColorRequest req = programRequest();
        ColorDialogModel m(req);
        // Selecting -1 clears the selection; the arrows tried from there go to swatch 0 instead of
        // stepping from -1. Return is no arrow and leaves the selection alone.
        m.select(c.from);
        m.key(c.vk);
        EXPECT_EQ(m.selected(), c.to) << c.from << " key " << c.vk;
    }
}

TEST(ColorPicture, SwatchesSelectionAndTheGreyedButton) {
    namespace L = color_layout;
    ColorRequest req = programRequest();
    ColorDialogModel model(req);
    Size cs = L::clientSize();
    // The outer box adds 4 pixels at the left, right and bottom and 22 at the top, which is why it
    // is 8 wider and 26 higher than the client.
    Rect outer{0, 0, cs.width + 8, cs.height + 26};
    Rect client{4, 22, 4 + cs.width, 22 + cs.height};
    auto pictureAt = [&](const Overlay& o, Point p) {
        return o.image.pixels[static_cast<std::size_t>(p.y) * o.image.width + p.x] & 0xFFFFFFu;
    };
    // The layout helpers give client coordinates, while the picture begins at the outer corner, so
    // each probe is shifted by (4, 22).
    auto inClient = [&](Point p) { return Point{p.x + client.left, p.y + client.top}; };
    Overlay o = colorOverlay(model, outer, client);
    EXPECT_EQ(o.rect, outer);
    for (int s : {0, 8, 47, 48, 63}) {
        Rect sw = L::swatch(s);
        COLORREF c = model.swatchColor(s);
        // A COLORREF keeps red in its low byte and a picture pixel keeps it in the high one of the
        // three: red is 0x0000FF in the first and 0xFF0000 in the second. Comparing them directly
        // would swap red and blue.
        std::uint32_t rgb = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        EXPECT_EQ(pictureAt(o, inClient({sw.left + 2, sw.top + 2})), rgb) << s;
        EXPECT_EQ(pictureAt(o, inClient({sw.left, sw.top})), kText) << s;  // its outline
    }
    // Only the selected swatch (black, 47) has the frame around its cell.
    EXPECT_EQ(pictureAt(o, inClient(L::cell(47).topLeft())), kText);
    EXPECT_EQ(pictureAt(o, inClient(L::cell(46).topLeft())), kDialogFace);
    // A picture shows the selection as it was when drawn, so a second one is made after the move.
    // Both cells are probed again to see the old frame go as well as the new one appear.
    model.select(46);
    Overlay moved = colorOverlay(model, outer, client);
    EXPECT_EQ(pictureAt(moved, inClient(L::cell(47).topLeft())), kDialogFace);
    EXPECT_EQ(pictureAt(moved, inClient(L::cell(46).topLeft())), kText);

    // "Define Custom Colors >>" is greyed out exactly when the full dialog is prevented.
    auto textColours = [&](const Overlay& pic) {
        std::set<std::uint32_t> colours;
        Rect b = L::defineButton();
        // The margin of 3 keeps the button's border out of the collected colours. With the face
        // colour erased too, only the text's colours are left.
        for (int y = b.top + 3; y < b.bottom - 3; ++y)
            for (int x = b.left + 3; x < b.right - 3; ++x) colours.insert(pictureAt(pic, inClient({x, y})));
        colours.erase(kDialogFace);
        return colours;
    };
    // The whole set is compared, so a single pixel in another colour, such as black left among the
    // grey, fails the test.
    EXPECT_EQ(textColours(o), (std::set<std::uint32_t>{kGreyText}));
    req.preventFullOpen = false;
    EXPECT_EQ(textColours(colorOverlay(ColorDialogModel(req), outer, client)), (std::set<std::uint32_t>{kText}));
}

// ---- Dialog boxes ---------------------------------------------------------

TEST(DialogPicture, FrameCaptionButtonsAndText) {
    DialogView v = testDialog();
    Overlay o = dialogOverlay(v, "dialog 1");
    EXPECT_EQ(o.rect, v.outer);
    // Takes screen coordinates and subtracts the dialog's corner: (96, 78) is the picture's first
    // pixel.
    auto at = [&](int sx, int sy) {
        return o.image.pixels[static_cast<std::size_t>(sy - v.outer.top) * o.image.width + (sx - v.outer.left)] &
               0xFFFFFFu;
    };
    EXPECT_EQ(at(96, 78), kText);               // the outline
    EXPECT_EQ(at(98, 150), kFrameColor);        // the frame
    // The client starts at row 100 and ends before column 300, so (299, 99) is the bar's bottom
    // right pixel.
    EXPECT_EQ(at(299, 99), kCaptionActive);     // the caption bar's last pixel
    EXPECT_EQ(at(290, 150), kDialogFace);       // the client
    // The default button's border is two pixels, the other's one.
    EXPECT_EQ(at(110, 120), kText);
    // OK starts at client x 10, which is screen x 110, and Help at 70, which is 170. Row 120 is
    // halfway down both, clear of their top and bottom borders.
    EXPECT_EQ(at(111, 120), kText);
    EXPECT_EQ(at(170, 120), kText);
    EXPECT_NE(at(171, 120), kText);
    // Text is drawn: black pixels inside the static text, in its first rows.
    int black = 0;
    // The static text's corner (10, 50) in the client is (110, 150) on the screen. The count is
    // only a lower bound, so the exact glyph shapes don't matter.
    for (int y = 150; y < 160; ++y)
        for (int x = 110; x < 140; ++x) black += at(x, y) == kText;
    EXPECT_GT(black, 10);
    // The caption's text is white, left in the bar.
    int white = 0;
    for (int y = 82; y < 100; ++y)
        for (int x = 100; x < 130; ++x) white += at(x, y) == kCaptionText;
    EXPECT_GT(white, 10);
}

// ---- Overlays in the composite and the font ------------------------------

TEST(Composite, OverlaysLieAboveEveryWindowTheLastOnTop) {
    ScreenWindow w;
    w.number = 1;
    w.view.visible = true;
    w.view.framed = false;
    w.view.outer = w.view.client = {0, 0, 100, 100};
    Overlay low{"dialog 1", {10, 10, 50, 50}, {}};
    low.image.width = low.image.height = 40;
    low.image.pixels.assign(1600, 0xFF112233u);
    Overlay high{"menu", {40, 40, 60, 60}, {}};
    high.image.width = high.image.height = 20;
    high.image.pixels.assign(400, 0xFF445566u);
    Composite c({100, 100}, {}, {w}, {low, high});
    EXPECT_EQ(c.at({20, 20}).source, ScreenPixel::Source::Overlay);
    EXPECT_EQ(c.at({20, 20}).overlay, "dialog 1");
    EXPECT_EQ(c.at({20, 20}).rgb, 0x112233u);
    // Point (45, 45) is inside both overlays, 10 to 50 and 40 to 60, so the order of the list
    // decides. The points before and after it lie in one overlay each.
    EXPECT_EQ(c.at({45, 45}).overlay, "menu");
    EXPECT_EQ(c.at({45, 45}).rgb, 0x445566u);
    EXPECT_EQ(c.at({55, 55}).overlay, "menu");
    EXPECT_EQ(c.at({70, 70}).source, ScreenPixel::Source::Desktop);  // the window is see-through there
    Image img = c.render();
    EXPECT_EQ(img.pixels[45 * 100 + 45], 0xFF445566u);
}

TEST(Composite, CaptionsShowTheTitle) {
    ScreenWindow w;
    w.number = 1;
    w.active = true;
    w.view.visible = true;
    w.view.framed = true;
    w.view.title = "Hi";
    w.view.outer = {0, 0, 100, 80};
    w.view.client = {4, 22, 96, 76};
    Composite titled({100, 80}, {}, {w});
    int white = 0;
    for (int y = 4; y < 22; ++y)
        for (int x = 4; x < 96; ++x) {
            std::uint32_t rgb = titled.at({x, y}).rgb;
            // Two colours are allowed in the whole bar, so blended edges or anything else drawn
            // there would fail.
            EXPECT_TRUE(rgb == kCaptionActive || rgb == kCaptionText) << x << "," << y;
            if (rgb != kCaptionText) continue;
            ++white;
            EXPECT_GE(x, 8);  // from 4 pixels into the bar
            EXPECT_LT(x, 8 + font::textWidth("Hi"));
        }
    // Without this count an empty bar would pass, since the loop only checks the white pixels it
    // meets.
    EXPECT_GT(white, 5);
}

TEST(BitmapFont, EveryPrintableCharacterHasItsOwnGlyph) {
    EXPECT_EQ(font::textWidth(""), 0);
    EXPECT_EQ(font::textWidth("a"), 5);
    // Two glyphs of 5 with one blank column between them; no gap is counted after the last.
    EXPECT_EQ(font::textWidth("ab"), 11);
    std::set<std::vector<std::uint32_t>> glyphs;
    // Starts after the space, character 32, which would fail the test for at least one set pixel.
    for (int c = 33; c < 127; ++c) {
        Image img;
        img.width = font::kGlyphWidth;
        img.height = font::kGlyphHeight;
        img.pixels.assign(static_cast<std::size_t>(img.width * img.height), 0);
        std::string s(1, static_cast<char>(c));
        font::drawText(img, 0, 0, s, 0xFFFFFF, {0, 0, img.width, img.height});
        int on = 0;
        for (std::uint32_t p : img.pixels) on += p != 0;
        EXPECT_GT(on, 0) << s;
        // The insert reports false when an identical picture is already in the set, so each glyph
        // is compared with all those before it.
        EXPECT_TRUE(glyphs.insert(img.pixels).second) << "'" << s << "' looks like another character";
    }
    // Drawing stays inside the clip.
    Image img;
    img.width = 20;
    img.height = 10;
    img.pixels.assign(200, 0);
    // Four letters need far more than the clip's 8 columns, so every pixel from column 8 on must
    // keep its zero.
    font::drawText(img, 0, 0, "MMMM", 0xFFFFFF, {0, 0, 8, 10}, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 8; x < 20; ++x) EXPECT_EQ(img.pixels[static_cast<std::size_t>(y) * 20 + x], 0u);
}

}  // namespace
