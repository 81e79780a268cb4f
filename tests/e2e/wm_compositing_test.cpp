// The eyes under a compositing manager: the see-through comes from the
// window's transparent pixels, so every such manager frames the window;
// what the program puts in it shows on the screen after frame toggles,
// maximize and restore; clicks outside the eyes still reach the window
// beneath; and the eyes stay see-through when the compositing manager
// stops or starts while the program runs.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "desktop_fixture.h"
#include "xharness/request_watch.h"
#include "xharness/window_managers.h"

using namespace std::chrono_literals;

namespace {
constexpr std::uint32_t kGreen = 0x20C020;
constexpr std::uint32_t kMagenta = 0xC020C0;

bool isBackdrop(std::uint32_t p) { return p == kGreen || p == kMagenta; }

// The gap between the eyes shows the window beneath, and the eyes are
// there. (Not the edges: kwin draws its frame's shadow under the whole
// window, and it shows through there.)
bool seeThrough(const xh::Pixels& px) {
    return px.width > 0 && isBackdrop(px.at(px.width / 2, px.height / 2)) &&
           isBackdrop(px.at(px.width / 2, px.height / 4)) &&
           xh::readEye(px, 0).eyeball > px.width * px.height / 10 &&
           xh::readEye(px, 1).eyeball > px.width * px.height / 10;
}

std::vector<std::string> compositingManagers() {
    std::vector<std::string> names;
    for (const auto& wm : xh::windowManagers())
        if (wm.compositing) names.push_back(wm.name);
    return names;
}
}  // namespace

class CompositorTest : public DesktopTest {
protected:
    void SetUp() override { startSession(); }

    // picom beside openbox, with no configuration of the user's.
    void startCompositor() {
        picom_ = std::make_unique<xh::ChildProcess>(
            std::vector<std::string>{"picom", "--backend", "xrender", "--config", "/dev/null"},
            xh::Environment{{"DISPLAY", session().display()}}, session().dir() + "/picom.log");
    }
    void stopCompositor() { picom_.reset(); }

    bool compositing() {
        xcb_connection_t* c = x().connection();
        auto* r = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x().atom("_NET_WM_CM_S0")), nullptr);
        bool owned = r && r->owner != XCB_WINDOW_NONE;
        std::free(r);
        return owned;
    }

    bool seeThrough(xcb_window_t w) { return ::seeThrough(grabClient(w)); }

    std::unique_ptr<xh::ChildProcess> picom_;
};

TEST_F(CompositorTest, SeeThroughFollowsTheCompositingManagerAndClicksBetweenTheEyesGoBeneath) {
    xcb_window_t backdrop = x().createBackdrop({100, 80, 600, 450}, kGreen, kMagenta);
    startCompositor();
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return compositing(); })) << "picom did not start";
    auto& run = startRavireda(placed(200, 150, 300, 220));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);

    // Composited: transparent pixels, no bounding shape, and a frame.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return seeThrough(w); })) << "not see-through under picom";
    EXPECT_FALSE(x().shapeRectangles(w).has_value()) << "a bounding shape under a compositing manager";
    EXPECT_GT(x().frameExtents(w).value_or(xh::Extents{}).top, 0) << "no title bar";

    // Without it, the bounding shape cuts the window to its eyes; with it
    // again, the shape goes.
    stopCompositor();
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        auto rects = x().shapeRectangles(w);
        return rects && *rects > 2 && seeThrough(w);
    })) << "not see-through once picom stopped";
    startCompositor();
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return !x().shapeRectangles(w).has_value() && seeThrough(w); }))
        << "still shaped, or not see-through, once picom started again";

    // A press between the eyes reaches the window beneath: openbox raises
    // that one, and the eyes are not dragged.
    xh::XRect client = clientArea(w);
    x().moveTo(client.center());
    x().press(1);
    x().moveTo({client.center().x + 60, client.center().y + 40});
    x().release(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        auto order = x().stacking();
        auto ours = std::find(order.begin(), order.end(), x().topLevelOf(w));
        auto theirs = std::find(order.begin(), order.end(), x().topLevelOf(backdrop));
        return ours != order.end() && theirs != order.end() && theirs > ours;
    })) << "the press between the eyes did not reach the window beneath";
    EXPECT_EQ(clientArea(w), client) << "the eyes were dragged";
}

// A compositing manager that is behind may take the pixels of a lone
// change and not draw them: an eye that closes or opens has its pixels put
// twice more, and then the program is still again.
TEST_F(CompositorTest, AnEyeThatClosesOrOpensIsPutAgainAndThenNothing) {
    startCompositor();
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return compositing(); })) << "picom did not start";
    auto& run = startRavireda(placed(200, 150, 300, 220));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    x().moveTo({900, 650});
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(grabClient(w)); }));
    xh::RequestWatch puts(session().display(), w, XCB_PUT_IMAGE);
    ASSERT_EQ(puts.error(), "");
    // The change is put once (a piece for each painted band of the eye),
    // then twice more; after that the count holds.
    auto putAgain = [&](bool press, bool (*look)(const xh::Pixels&), const char* what) {
        int before = puts.count();
        if (press) x().press(1);
        else x().release(1);
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return look(grabClient(w)); })) << what << ": not on the screen";
        int last = -1;
        bool settled = xh::XProbe::settles(
            [&] {
                int now = puts.count();
                bool same = now == last;
                last = now;
                return same;
            },
            2500ms, 15s);
        EXPECT_TRUE(settled) << what << ": put again and again";
        EXPECT_GE(puts.count() - before, 3)
            << what << ": put " << puts.count() - before << " times, wanted once and twice again";
    };
    putAgain(true, xh::leftEyeWinks, "the wink");
    putAgain(false, xh::bothEyesOpen, "the open eye");
}

// Under each compositing manager of the table: start framed, frame off and
// on, maximize, frame off and on while maximized, restore; after each, the
// screen shows what the program painted where the window is, and the
// window never has a bounding shape (kwin would drop its frame).
class EveryCompositorTest : public DesktopTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        xh::SessionOptions o;
        o.width = 1280;
        o.height = 800;
        o.manager = GetParam();
        startSession(o);
    }

    // Generous: kwin and mutter under a loaded machine answer slowly.
    static constexpr auto kWait = std::chrono::seconds(20);

    // A title bar above the client area (a manager may leave a stale
    // _NET_FRAME_EXTENTS on a window it no longer frames: mutter), in the
    // manager's frame window, or in the compositor's picture only around a
    // window of the client's size (enlightenment: the outer rectangle).
    bool framed(xcb_window_t w) {
        const xh::WindowManager* wm = xh::windowManagerNamed(GetParam());
        if (wm && wm->framesComposited) return outerArea(w).height > clientArea(w).height;
        auto top = x().geometry(x().topLevelOf(w));
        return top && top->height > clientArea(w).height;
    }

    // Whether the window manager holds the window maximized (a window it
    // takes in anew passes through the size of a maximized one first).
    bool managerMaximized(xcb_window_t w) {
        auto state = x().netWmState(w);
        auto has = [&](const char* name) { return std::find(state.begin(), state.end(), name) != state.end(); };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // The window shows framed or bare, maximized (covering most of the
    // screen, and so for the manager) or not, painted and see-through where
    // it does not cover the screen, and without a bounding shape; and so
    // for a second, as a user sees it before the next step (a window mapped
    // anew passes through what it will be, and the program takes the
    // manager's answers for a second after it asked). (What the settings
    // say is the matrix test's business.)
    bool shows(xcb_window_t w, bool frame, bool maximized) {
        return xh::XProbe::settles(
            [&] {
                xh::XRect c = clientArea(w);
                bool isMaximized = c.width >= x().screenWidth() * 9 / 10 &&
                                   c.height >= x().screenHeight() * 8 / 10 && managerMaximized(w);
                xh::Pixels px = grabClient(w);
                bool painted = isMaximized ? px.width > 0 && xh::readEye(px, 0).eyeball > px.width * px.height / 8 &&
                                                 xh::readEye(px, 1).eyeball > px.width * px.height / 8
                                           : seeThrough(px);
                return framed(w) == frame && isMaximized == maximized && painted && !x().shapeRectangles(w).has_value();
            },
            1s, kWait);
    }

    std::string describe(xcb_window_t w) {
        std::ostringstream os;
        os << "client " << clientArea(w) << ", top-level " << x().geometry(x().topLevelOf(w)).value_or(xh::XRect{})
           << (managerMaximized(w) ? ", maximized for the manager" : "") << ", TYPE=" << settings()["TYPE"]
           << (seeThrough(grabClient(w)) ? "" : ", not see-through")
           << (x().shapeRectangles(w) ? ", bounding shape" : "");
        return os.str();
    }

    // A double-click on one eye (the left or the right, so that it never
    // pairs with the clicks of the double-click before).
    void doubleClick(xcb_window_t w, int eye) {
        xh::XRect c = clientArea(w);
        x().moveTo({c.x + c.width * (1 + 2 * eye) / 4, c.y + c.height / 2});
        x().click(1);
        std::this_thread::sleep_for(60ms);
        x().click(1);
    }
};

TEST_P(EveryCompositorTest, WhatIsPaintedShowsAfterTogglesMaximizeAndRestore) {
    x().createBackdrop({200, 120, 640, 480}, kGreen, kMagenta);
    auto start = placed(300, 200, 360, 240);
    start["TYPE"] = "0";
    auto& run = startRavireda(start);
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u) << run.output();

    EXPECT_TRUE(shows(w, true, false)) << "start: " << describe(w);
    doubleClick(w, 0);
    EXPECT_TRUE(shows(w, false, false)) << "frame off: " << describe(w);
    doubleClick(w, 1);
    EXPECT_TRUE(shows(w, true, false)) << "frame on: " << describe(w);

    x().requestMaximize(w, true);
    EXPECT_TRUE(shows(w, true, true)) << "maximized: " << describe(w);
    doubleClick(w, 0);
    EXPECT_TRUE(shows(w, false, true)) << "maximized, frame off: " << describe(w);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(w).width == x().screenWidth(); }, kWait))
        << "the bare maximized eyes do not cover the screen: " << describe(w);
    doubleClick(w, 1);
    EXPECT_TRUE(shows(w, true, true)) << "maximized, frame on: " << describe(w);

    x().requestMaximize(w, false);
    EXPECT_TRUE(shows(w, true, false)) << "restored: " << describe(w);
}

INSTANTIATE_TEST_SUITE_P(Compositors, EveryCompositorTest, ::testing::ValuesIn(compositingManagers()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
