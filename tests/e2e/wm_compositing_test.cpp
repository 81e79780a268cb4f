// The eyes under a compositing manager: the see-through comes from the
// window's transparent pixels, clicks outside the eyes still reach the
// window beneath, and the eyes stay see-through when the compositing
// manager stops or starts while the program runs.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {
constexpr std::uint32_t kGreen = 0x20C020;
constexpr std::uint32_t kMagenta = 0xC020C0;

bool isBackdrop(std::uint32_t p) { return p == kGreen || p == kMagenta; }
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

    // The gap between the eyes shows the window beneath, and the eyes are there.
    bool seeThrough(xcb_window_t w) {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && isBackdrop(px.at(px.width / 2, px.height / 2)) &&
               isBackdrop(px.at(1, px.height - 2)) && xh::readEye(px, 0).eyeball > px.width * px.height / 10 &&
               xh::readEye(px, 1).eyeball > px.width * px.height / 10;
    }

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
