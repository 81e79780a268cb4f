// What the window manager does to the eyes' window: close, minimize,
// maximize, resize, and keeping it above the others.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {
bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}
}  // namespace

class WindowManagerTest : public DesktopTest {
protected:
    void SetUp() override { startSession(); }

    // The window stays at `at` for a moment: the window manager is done
    // placing it.
    bool staysAt(xcb_window_t w, const xh::XRect& at) {
        // One reading could catch the window on its way to its place, so the client area has to
        // equal `at` for the whole 200 ms; a single different reading ends the hold.
        return xh::XProbe::holdsFor([&] { return clientArea(w) == at; }, 200ms);
    }
};

TEST_F(WindowManagerTest, CloseButtonEndsTheProgramWithCodeZero) {
    auto& run = startRavireda(placed(100, 100, 200, 150));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    x().requestClose(w);
    // The wait gives no value when the ten seconds run out, so that case is asserted before the
    // code is dereferenced.
    auto code = run.process().wait(10s);
    ASSERT_TRUE(code.has_value()) << "still running after the close button";
    EXPECT_EQ(*code, 0) << run.output();
}

TEST_F(WindowManagerTest, MinimizeGivesSmallMovingEyesAndRestoresOnDoubleClick) {
    auto& run = startRavireda(placed(300, 200, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    // The restored window is compared with the rectangle read here, not with the numbers given to
    // placed(), because the window manager has the last word on where the client area lies.
    xh::XRect normal = clientArea(w);
    auto before = settingsAfterTheStart();

    x().requestIconify(w);
    // The small window appears and settles at its place on the desktop.
    xh::XRect icon;
    // Each poll overwrites `icon`, so the rectangle of the poll that passed is the one the pointer
    // moves below are aimed with.
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        icon = clientArea(w);
        // Minimized here means a mapped 32 by 32 window: it must be viewable and must not be in
        // the window manager's iconic state.
        bool small = icon.width == 32 && icon.height == 32 && x().viewable(w) && !x().iconic(w);
        return small && staysAt(w, icon);
    })) << "no icon-sized window on the desktop; the window is " << clientArea(w);
    // Waiting for TYPE comes first, so that the settings read next date from after the minimize;
    // the place and size in them must still be the normal ones, not 32 by 32.
    EXPECT_TRUE(waitForSetting("TYPE", "1"));
    auto after = settings();
    for (const char* key : {"XPOS", "YPOS", "WIDTH", "HEIGHT"}) EXPECT_EQ(after[key], before[key]) << key;
    EXPECT_TRUE(x().netWmState(w).empty() || !has(x().netWmState(w), "_NET_WM_STATE_HIDDEN"));

    // The eyes keep moving in the small window.
    auto pupils = [&] {
        xh::Pixels px = grabClient(w);
        // An empty grab is not read as an eye; the default reading takes its place and the poll
        // goes on.
        xh::EyeReading r = px.width > 0 ? xh::readEye(px, 1) : xh::EyeReading{};
        return std::make_pair(r.dx, r.dy);
    };
    // The pointer goes far to the right at the icon's own centre height, which should drive dx
    // positive; the later move goes 300 pixels above the icon, and since y grows downward dy must
    // turn negative.
    x().moveTo({icon.x + 300, icon.center().y});
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return pupils().first > 0.5; }, 10s)) << pupils().first;
    x().moveTo({icon.center().x, icon.y - 300});
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return pupils().second < -0.5; }, 10s)) << pupils().second;

    // A double-click restores it.
    x().moveTo(icon.center());
    x().doubleClick(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w) == normal; }))
        << "restored to " << clientArea(w) << " instead of " << normal;
    EXPECT_TRUE(waitForSetting("TYPE", "0"));
}

TEST_F(WindowManagerTest, AClickOnTheMinimizedEyesOpensTheSystemMenuWhichRestores) {
    auto s = placed(300, 200, 240, 180);
    // TYPE 1 is the value the program writes when it is minimized, so this run starts as the small
    // window without a request to the window manager.
    s["TYPE"] = "1";
    auto& run = startRavireda(s);
    auto w = run.waitForWindow(x());
    ASSERT_TRUE(w.has_value());
    xh::XRect icon;
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        icon = clientArea(*w);
        return icon.width == 32 && x().viewable(*w) && staysAt(*w, icon);
    }));

    // The menu is recognized by its kind, not by a title: a top-level window that is
    // override-redirect, viewable and larger than 20 pixels both ways.
    auto menuShown = [&] {
        for (xcb_window_t top : x().stacking()) {
            // The reply is null if the window went away after the stacking list was read, hence
            // the test of `a` before its fields. It is allocated by xcb and has to be freed, so
            // the answer is kept in `popup` first.
            auto* a = xcb_get_window_attributes_reply(x().connection(),
                                                      xcb_get_window_attributes(x().connection(), top), nullptr);
            bool popup = a && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
            auto g = x().geometry(top);
            if (popup && g && g->width > 20 && g->height > 20) return true;
        }
        return false;
    };
    x().moveTo(icon.center());
    // The menu takes keys once it has grabbed the keyboard.
    x().watchKeyboardGrab();
    x().click(1);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return menuShown() && x().keyboardGrabbed(); }, 10s))
        << "no system menu after a click on the icon";
    x().key('r');  // &Restore
    // A width above 100 is enough to tell the restored window, started at 240, from the 32-pixel
    // icon.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(*w).width > 100; }))
        << "still " << clientArea(*w);
    EXPECT_TRUE(waitForSetting("TYPE", "0"));
    EXPECT_FALSE(menuShown());
}

TEST_F(WindowManagerTest, MaximizeCoversTheWorkAreaAndRestores) {
    auto& run = startRavireda(placed(200, 150, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect normal = clientArea(w);

    x().requestMaximize(w, true);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).width == x().screenWidth(); }))
        << "maximized to " << clientArea(w);
    EXPECT_TRUE(has(x().netWmState(w), "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_TRUE(waitForSetting("TYPE", "4"));
    // The saved width stays that of the normal window while maximized; only TYPE tells the two
    // states apart.
    EXPECT_EQ(settings()["WIDTH"], "240");
    // The eyes fill the large window.
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        // An eyeball must cover over an eighth of the window. On a 1024 by 768 client area that is
        // 98304 pixels, while an eye still laid out for 240 by 180 has at most half of that area,
        // 21600.
        return px.width > 0 && xh::readEye(px, 0).eyeball > px.width * px.height / 8;
    }));

    x().requestMaximize(w, false);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w) == normal; }))
        << "restored to " << clientArea(w) << " instead of " << normal;
    EXPECT_TRUE(waitForSetting("TYPE", "0"));
}

TEST_F(WindowManagerTest, MovingAndResizingRelaysOutTheEyesAndWritesPlaceAndSize) {
    auto& run = startRavireda(placed(100, 100, 200, 150));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect outer = outerArea(w);

    // Moved and resized at once, as a drag of the frame's top-left corner does.
    xh::XRect wanted{outer.x + 50, outer.y + 30, 420, 300};
    // The request is in terms of the outer rectangle, frame included, and the saved XPOS, YPOS,
    // WIDTH and HEIGHT are expected to be that same rectangle, not the client area.
    x().requestMoveResize(w, wanted);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return outerArea(w) == wanted; })) << "moved and resized to "
                                                                             << outerArea(w);
    EXPECT_TRUE(waitForSetting("WIDTH", "420"));
    EXPECT_TRUE(waitForSetting("HEIGHT", "300"));
    EXPECT_TRUE(waitForSetting("XPOS", std::to_string(wanted.x)));
    EXPECT_TRUE(waitForSetting("YPOS", std::to_string(wanted.y)));
    EXPECT_TRUE(waitForSetting("TYPE", "0"));
    // The eyes are laid out again for the new client area: each fills its half.
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        if (px.width == 0) return false;
        int rightmost = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.at(x, y) == xh::kEyeball) rightmost = std::max(rightmost, x);
        // The rightmost eyeball pixel must lie beyond 85 percent of the width: past x 340 in a
        // client area 400 wide. Eyes still laid out for the old 200-wide window would end before x
        // 200.
        return rightmost > px.width * 85 / 100;
    }));
}

TEST_F(WindowManagerTest, TopmostKeepsTheEyesAboveOtherWindows) {
    auto settingsWithTopmost = placed(200, 150, 240, 180);
    settingsWithTopmost["TOPMOST"] = "1";
    auto& run = startRavireda(settingsWithTopmost);
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(has(x().netWmState(w), "_NET_WM_STATE_ABOVE"));

    // Another window that comes later and is raised stays beneath.
    // The window manager is given half a second to put it on top anyway.
    xcb_window_t other = x().createBackdrop({150, 100, 400, 300}, 0x808080, 0x404040);
    x().raise(other);
    // The stacking list runs from bottom to top, so a larger index means higher up. Both windows
    // are looked up by their top-level window, because a window manager may have put the client
    // inside a frame.
    auto below = [&] {
        auto order = x().stacking();
        auto ours = std::find(order.begin(), order.end(), x().topLevelOf(w));
        auto theirs = std::find(order.begin(), order.end(), x().topLevelOf(other));
        return ours != order.end() && theirs != order.end() && ours - order.begin() > theirs - order.begin();
    };
    // The order has to hold throughout, since a wait would already pass on the moment before the
    // raise takes effect.
    EXPECT_TRUE(xh::XProbe::holdsFor(below, 500ms)) << "the other window is above the eyes";
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).eyeball > 0;
    })) << "the eyes are hidden";
}

// Built on DesktopTest itself, because WindowManagerTest would already have started a session with
// the default options.
TEST_F(DesktopTest, WithoutAWindowManagerMaximizedCoversTheScreen) {
    xh::SessionOptions o;
    o.windowManager = false;
    startSession(o);
    auto s = placed(100, 100, 200, 150);
    s["TYPE"] = "4";
    auto& run = startRavireda(s);
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    const xh::XRect screen{0, 0, x().screenWidth(), x().screenHeight()};
    // With no window manager there is no frame or panel to leave room for, so the client area must
    // equal the whole screen, origin included.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w) == screen; })) << clientArea(w);
}
