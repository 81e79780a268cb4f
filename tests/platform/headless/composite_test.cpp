// The composite screen: desktop checkerboard, frames with their caption,
// painted client pixels over what lies beneath, stacking order.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "gdi/surface.h"
#include "headless/composite.h"
#include "headless/desktop_pattern.h"
#include "windows.h"

using namespace plat;
using namespace plat::headless;

namespace {

using Source = ScreenPixel::Source;

// A framed window with the default look (border 4, caption 18).
ScreenWindow framedWindow(int number, Rect outer, Surface* surface, bool active) {
    ScreenWindow w;
    w.number = number;
    w.active = active;
    w.view.hwnd = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x100 + number));
    w.view.visible = true;
    w.view.framed = true;
    w.view.style = WS_OVERLAPPEDWINDOW;
    w.view.outer = outer;
    w.view.client = {outer.left + 4, outer.top + 22, outer.right - 4, outer.bottom - 4};
    if (surface) surface->resize(w.view.client.width(), w.view.client.height());
    w.view.surface = surface;
    return w;
}

void fill(Surface& s, Rect r, std::uint32_t argb) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) s.row(y)[x] = argb;
}

TEST(Composite, DesktopIsACheckerboardOf8PixelCells) {
    Composite c({64, 32}, {}, {});
    struct Case {
        Point p;
        std::uint32_t rgb;
    } cases[] = {
        {{0, 0}, kDesktopLight}, {{7, 7}, kDesktopLight}, {{8, 0}, kDesktopDark}, {{0, 8}, kDesktopDark},
        {{8, 8}, kDesktopLight}, {{15, 9}, kDesktopLight}, {{63, 31}, kDesktopLight}, {{56, 31}, kDesktopLight},
        {{55, 31}, kDesktopDark},
    };
    Image img = c.render();
    for (const Case& k : cases) {
        ScreenPixel px = c.at(k.p);
        EXPECT_EQ(px.source, Source::Desktop);
        EXPECT_EQ(px.rgb, k.rgb) << k.p.x << "," << k.p.y;
        EXPECT_EQ(img.pixels[static_cast<std::size_t>(k.p.y) * 64 + k.p.x], 0xFF000000u | k.rgb);
    }
    EXPECT_NE(kDesktopLight, kDesktopDark);
}

TEST(Composite, FrameCaptionAndClient) {
    Surface s;
    ScreenWindow w = framedWindow(3, {10, 10, 110, 90}, &s, true);
    fill(s, {0, 0, 10, 10}, 0xFF112233);  // painted top-left corner of the client
    Composite c({200, 150}, {}, {w});
    struct Case {
        Point p;
        Source source;
        std::uint32_t rgb;
    } cases[] = {
        {{10, 10}, Source::Frame, kFrameColor},     // outer corner
        {{13, 50}, Source::Frame, kFrameColor},     // left border
        {{109, 50}, Source::Frame, kFrameColor},    // right border
        {{50, 89}, Source::Frame, kFrameColor},     // bottom border
        {{50, 13}, Source::Frame, kFrameColor},     // top border, above the caption
        {{14, 14}, Source::Frame, kCaptionActive},  // caption's first pixel
        {{105, 31}, Source::Frame, kCaptionActive}, // caption's last pixel
        {{14, 32}, Source::Window, 0x112233},       // client's first pixel, painted
        {{23, 41}, Source::Window, 0x112233},
        {{24, 41}, Source::Desktop, desktopPixel(24, 41)},  // unpainted: see-through
        {{105, 85}, Source::Desktop, desktopPixel(105, 85)},
        {{110, 50}, Source::Desktop, desktopPixel(110, 50)},  // just outside
    };
    Image img = c.render();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.p.x) + "," + std::to_string(k.p.y));
        ScreenPixel px = c.at(k.p);
        EXPECT_EQ(px.source, k.source);
        EXPECT_EQ(px.rgb, k.rgb);
        if (k.source != Source::Desktop) {
            EXPECT_EQ(px.number, 3);
        }
        EXPECT_EQ(img.pixels[static_cast<std::size_t>(k.p.y) * 200 + k.p.x], 0xFF000000u | k.rgb);
    }

    w.active = false;
    EXPECT_EQ(Composite({200, 150}, {}, {w}).at({14, 14}).rgb, kCaptionInactive);
}

TEST(Composite, StackingSeeThroughHiddenAndUnframed) {
    Surface top, bottom, icon;
    ScreenWindow upper = framedWindow(2, {0, 0, 60, 60}, &top, true);
    ScreenWindow lower = framedWindow(1, {30, 30, 100, 100}, &bottom, false);
    fill(top, {0, 0, 20, 20}, 0xFFFF0000);     // screen 4..24, 22..42
    fill(bottom, {0, 0, 62, 44}, 0xFF00FF00);  // all of the lower window's client: screen 34..96, 52..96

    // A minimized window: no frame, a 32 x 32 client that is its outer rectangle.
    ScreenWindow iconic;
    iconic.number = 4;
    iconic.view.visible = true;
    iconic.view.framed = false;
    iconic.view.state = ShowState::Minimized;
    iconic.view.outer = iconic.view.client = {120, 100, 152, 132};
    icon.resize(32, 32);
    fill(icon, {0, 0, 32, 1}, 0xFF0000FF);
    iconic.view.surface = &icon;

    ScreenWindow hidden = framedWindow(5, {0, 0, 200, 150}, nullptr, false);
    hidden.view.visible = false;

    Composite c({200, 150}, {}, {hidden, upper, lower, iconic});
    EXPECT_EQ(c.at({10, 30}).source, Source::Window);
    EXPECT_EQ(c.at({10, 30}).number, 2);
    // The upper window's unpainted client shows the lower window's painted pixels ...
    ScreenPixel through = c.at({40, 55});
    EXPECT_EQ(through.source, Source::Window);
    EXPECT_EQ(through.number, 1);
    EXPECT_EQ(through.rgb, 0x00FF00u);
    // ... and its frame, where it lies over the lower window's client, hides them.
    EXPECT_EQ(c.at({40, 58}).source, Source::Frame);
    EXPECT_EQ(c.at({40, 58}).number, 2);
    // The lower window's caption is drawn inactive.
    EXPECT_EQ(c.at({80, 40}).rgb, kCaptionInactive);
    // The icon: painted top row, see-through below it, no frame.
    EXPECT_EQ(c.at({120, 100}).rgb, 0x0000FFu);
    EXPECT_EQ(c.at({120, 100}).number, 4);
    EXPECT_EQ(c.at({120, 101}).source, Source::Desktop);

    // render() and at() agree everywhere.
    Image img = c.render();
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(img.pixels[static_cast<std::size_t>(y) * 200 + x], 0xFF000000u | c.at({x, y}).rgb) << x << "," << y;
}

TEST(Composite, WindowsPartlyOffScreenAreClipped) {
    Surface s;
    ScreenWindow w = framedWindow(1, {-30, -10, 40, 50}, &s, true);
    fill(s, {0, 0, s.width(), s.height()}, 0xFFABCDEF);
    Composite c({32, 32}, {}, {w});
    Image img = c.render();
    ASSERT_EQ(img.pixels.size(), 32u * 32u);
    EXPECT_EQ(c.at({0, 20}).rgb, 0xABCDEFu);  // client column 26
    EXPECT_EQ(c.at({0, 0}).rgb, kCaptionActive);  // caption rows -6..11
    EXPECT_EQ(img.pixels[31 * 32 + 31], 0xFF000000u | 0xABCDEFu);
}

TEST(Composite, ASurfaceSmallerThanItsClientShowsThrough) {
    Surface s;
    ScreenWindow w = framedWindow(1, {0, 0, 50, 50}, &s, true);
    s.resize(10, 10);  // not yet resized to the client
    fill(s, {0, 0, 10, 10}, 0xFF010203);
    Composite c({60, 60}, {}, {w});
    EXPECT_EQ(c.at({4 + 9, 22 + 9}).rgb, 0x010203u);
    EXPECT_EQ(c.at({4 + 10, 22 + 9}).source, Source::Desktop);
    w.view.surface = nullptr;
    EXPECT_EQ(Composite({60, 60}, {}, {w}).at({10, 30}).source, Source::Desktop);
}

}  // namespace
