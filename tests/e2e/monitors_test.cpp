// The eyes on an X server with two monitors (Xorg, one RandR output each),
// under openbox and with no window manager: wherever they start, minimize
// or maximize, and when the monitor that holds them is unplugged, a monitor
// shows them.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {

// Two monitors of different heights: nothing shows x >= 1920, y >= 720.
const std::vector<xh::MonitorSpec> kLShape = {{0, 0, 1920, 1080, true}, {1920, 0, 1280, 720, false}};
// The primary monitor right of a shorter one: nothing shows x < 1280, y >= 720.
const std::vector<xh::MonitorSpec> kLeftOfPrimary = {{0, 0, 1280, 720, false}, {1280, 0, 1920, 1080, true}};

xh::XRect rectOf(const xh::MonitorSpec& m) { return {m.x, m.y, m.width, m.height}; }

bool within(const xh::XRect& inner, const xh::XRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.right() <= outer.right() &&
           inner.bottom() <= outer.bottom() && inner.width > 0 && inner.height > 0;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

class MonitorRig : public DesktopTest {
protected:
    void startOn(const std::vector<xh::MonitorSpec>& monitors, bool windowManager) {
        xh::SessionOptions o;
        o.windowManager = windowManager;
        o.monitors = monitors;
        startSession(o);
    }

    // Waits until the window's outer rectangle lies wholly on `monitor` and
    // the settings file holds its top-left corner.
    bool waitOnMonitor(xcb_window_t w, const xh::MonitorSpec& monitor) {
        return xh::XProbe::waitFor([&] {
            xh::XRect outer = outerArea(w);
            auto s = settings();
            return within(outer, rectOf(monitor)) && s["XPOS"] == std::to_string(outer.x) &&
                   s["YPOS"] == std::to_string(outer.y);
        });
    }
    std::string where(xcb_window_t w) {
        std::ostringstream os;
        auto s = settings();
        os << "the window is at " << outerArea(w) << ", XPOS=" << s["XPOS"] << " YPOS=" << s["YPOS"];
        return os.str();
    }
};

// Under openbox and with no window manager.
class MonitorsTest : public MonitorRig, public ::testing::WithParamInterface<bool> {
protected:
    void startOn(const std::vector<xh::MonitorSpec>& monitors) { MonitorRig::startOn(monitors, GetParam()); }
};

TEST_P(MonitorsTest, AStartInTheDeadZoneComesOntoTheNearestMonitor) {
    startOn(kLShape);
    auto& run = startRavireda(placed(2400, 800, 200, 150));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(waitOnMonitor(w, kLShape[1])) << where(w);
    // Moved the shortest way: straight up.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return outerArea(w).x == 2400; })) << where(w);
}

TEST_P(MonitorsTest, WithoutASavedPlaceTheEyesOpenOnThePrimaryMonitor) {
    startOn(kLeftOfPrimary);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(waitOnMonitor(w, kLeftOfPrimary[1])) << where(w);
}

TEST_P(MonitorsTest, MinimizedOnTheSecondMonitorTheEyesAreInItsIconRow) {
    startOn(kLeftOfPrimary);
    auto s = placed(2000, 300, 240, 180);
    s["TYPE"] = "1";
    auto& run = startRavireda(s);
    auto w = run.waitForWindow(x());
    ASSERT_TRUE(w.has_value());
    xh::XRect monitor = rectOf(kLeftOfPrimary[1]);
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::XRect c = clientArea(*w);
        return c.width == 32 && c.height == 32 && within(c, monitor) && c.y >= monitor.bottom() - 64 &&
               x().viewable(*w) && !x().iconic(*w);
    })) << "the small eyes are at " << clientArea(*w);
    EXPECT_TRUE(waitForSetting("TYPE", "1"));
}

TEST_P(MonitorsTest, StartedMaximizedOnTheSecondMonitorTheEyesFillItAndComeBackThere) {
    startOn(kLShape);
    auto s = placed(2000, 100, 200, 150);
    s["TYPE"] = "4";
    auto& run = startRavireda(s);
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect monitor = rectOf(kLShape[1]);
    // The client area fills the monitor, less the window manager's frame.
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::XRect c = clientArea(w);
        return within(c, monitor) && c.width >= monitor.width - 20 && c.height >= monitor.height - 60;
    })) << "maximized to " << clientArea(w);
    EXPECT_TRUE(waitForSetting("TYPE", "4"));
    if (!session().hasWindowManager()) return;  // only a window manager restores

    EXPECT_TRUE(has(x().netWmState(w), "_NET_WM_STATE_MAXIMIZED_VERT"));
    x().requestMaximize(w, false);
    EXPECT_TRUE(waitForSetting("TYPE", "0"));
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::XRect o = outerArea(w);
        return o.x == 2000 && o.y == 100 && o.width == 200 && o.height == 150;
    })) << "restored to " << outerArea(w);
}

TEST_P(MonitorsTest, UnpluggingTheMonitorThatHoldsTheEyesBringsThemOntoTheOther) {
    startOn(kLShape);
    auto& run = startRavireda(placed(2400, 300, 200, 150));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(waitOnMonitor(w, kLShape[1])) << where(w);

    std::string error = xh::setMonitors(session().dir(), session().display(), {kLShape[0]});
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_TRUE(waitOnMonitor(w, kLShape[0])) << where(w);
    // The eyes are painted where they are now.
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).eyeball > 0 && xh::readEye(px, 1).eyeball > 0;
    }));
}

// What worked on one screen keeps working across two: a drag over the seam,
// and pupils that look at the pointer on the other monitor.
TEST_P(MonitorsTest, DraggedOverTheSeamTheEyesFollowAndLookBackAtTheOtherMonitor) {
    startOn(kLShape);
    auto& run = startRavireda(placed(1700, 200, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect before = clientArea(w);

    x().moveTo({before.x + before.width / 4, before.y + before.height / 4});  // on the left eyeball
    x().press(1);
    // Once the window follows, it keeps its distance to the pointer all the
    // way over the seam onto the second monitor.
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        x().moveBy(2, 0);
        return clientArea(w).x != before.x;
    })) << "the window does not follow the pointer";
    // Caught up with the pointer once the window has stood still a while
    // (two reads alike are not enough: a loaded program may pause longer).
    int last = -1;
    ASSERT_TRUE(xh::XProbe::settles(
        [&] {
            int now = clientArea(w).x;
            bool still = now == last;
            last = now;
            return still;
        },
        500ms, 10s));
    int grip = x().pointer().x - clientArea(w).x;
    for (int i = 0; i < 20; ++i) x().moveBy(20, 0);
    bool followed = xh::XProbe::waitFor([&] { return clientArea(w).x == x().pointer().x - grip; });
    x().release(1);
    xh::XRect after = clientArea(w);
    EXPECT_TRUE(followed) << "dragged to " << after << " from " << before << ", the pointer at " << x().pointer().x;
    EXPECT_TRUE(within(outerArea(w), rectOf(kLShape[1]))) << outerArea(w);
    EXPECT_TRUE(waitForSetting("XPOS", std::to_string(outerArea(w).x)));

    x().moveTo({300, before.center().y});
    auto looksLeft = [&](int eye) {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, eye).dx < -4;
    };
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return looksLeft(0) && looksLeft(1); }, 20s))
        << "the pupils do not look at the pointer on the other monitor";
}

// A panel along the bottom of the primary monitor (a dock with a strut):
// the window manager's work area leaves it out, and so does the icon row.
TEST_F(MonitorRig, ThePanelOfTheMonitorIsLeftFreeByTheSmallEyes) {
    startOn(kLeftOfPrimary, true);
    xcb_connection_t* c = x().connection();
    xcb_window_t dock = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, dock, x().root(), 1280, 1040, 1920, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_atom_t type = x().atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, x().atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    // left, right, top, bottom, then the start and end of each along its edge
    const std::uint32_t strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 1280, 3199};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dock, x().atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                        strut);
    xcb_map_window(c, dock);
    x().sync();
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        auto* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, x().root(), x().atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 0, 4), nullptr);
        bool cut = r && xcb_get_property_value_length(r) == 16 &&
                   static_cast<const std::uint32_t*>(xcb_get_property_value(r))[3] == 1040;
        std::free(r);
        return cut;
    })) << "openbox does not leave the panel out of its work area";

    auto s = placed(2000, 300, 240, 180);
    s["TYPE"] = "1";
    auto& run = startRavireda(s);
    auto w = run.waitForWindow(x());
    ASSERT_TRUE(w.has_value());
    // The first slot of the primary monitor's icon row, above the panel.
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return clientArea(*w) == xh::XRect{1296, 992, 32, 32}; }))
        << "the small eyes are at " << clientArea(*w);
}

INSTANTIATE_TEST_SUITE_P(TwoMonitors, MonitorsTest, ::testing::Values(true, false), desktopName);
