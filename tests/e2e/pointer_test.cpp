// The left button: held over another window it closes the left eye;
// pressed on the eyes it drags their window. Each way the program learns
// of the pointer: recorded, or from raw events and a slow poll.
#include <dirent.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {
// The names of the threads of process `pid`.
std::vector<std::string> threadNames(int pid) {
    std::vector<std::string> names;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream comm(dir + "/" + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names.push_back(name);
        }
        ::closedir(d);
    }
    return names;
}
}  // namespace

// The parameters: a window manager or none, and the pointer recorded or
// (RAVIREDA_NO_RECORD=1) taken from raw events and a slow poll.
class PointerTest : public DesktopTest, public ::testing::WithParamInterface<std::tuple<bool, bool>> {
protected:
    void SetUp() override {
        xh::SessionOptions o;
        o.windowManager = std::get<0>(GetParam());
        startSession(o);
    }
    bool recorded() const { return std::get<1>(GetParam()); }
    xh::RaviredaRun& start(const xh::Settings& settings) {
        return startRavireda(settings, {{"RAVIREDA_NO_RECORD", recorded() ? "" : "1"}});
    }
    // Both pupils look to `side` (-1 left, 1 right) of the window `w`.
    bool looksTo(xcb_window_t w, int side) {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).dx * side > 4 && xh::readEye(px, 1).dx * side > 4;
    }
};

TEST_P(PointerTest, LeftEyeWinksWhileTheButtonIsHeldOverAnotherWindow) {
    xcb_window_t other = x().createBackdrop({600, 400, 300, 250}, 0x3060C0, 0x6090E0);
    auto& run = start(placed(150, 150, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect area = clientArea(w);

    x().moveTo({750, 520});
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(grabClient(w)); }, 20s));
    x().press(1);
    bool closed = xh::XProbe::waitFor([&] { return xh::leftEyeWinks(grabClient(w)); }, 20s);
    EXPECT_TRUE(closed) << "the left eye did not close while the button was held";
    // The press went to the other window: the eyes' window stays put.
    EXPECT_EQ(clientArea(w), area);
    EXPECT_TRUE(x().viewable(other));

    x().release(1);
    bool reopened = xh::XProbe::waitFor([&] { return xh::bothEyesOpen(grabClient(w)); }, 20s);
    EXPECT_TRUE(reopened) << "the left eye did not open again";
}

TEST_P(PointerTest, DraggingByTheEyesMovesTheWindowAndWritesItsPlace) {
    auto& run = start(placed(150, 120, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect before = clientArea(w);
    xh::XRect outerBefore = outerArea(w);

    // Press on the left eyeball (inside the eye, above its centre).
    xh::XPoint grip{before.x + before.width / 4, before.y + before.height / 4};
    x().moveTo(grip);
    ASSERT_TRUE(pressToDrag(w)) << "the press did not start a move";
    for (int i = 0; i < 20; ++i) {
        x().moveBy(6, 4);
        std::this_thread::sleep_for(15ms);
    }
    // The window catches up with the pointer before the button goes up.
    auto arrived = [&] {
        xh::XRect now = clientArea(w);
        return now.x == before.x + 120 && now.y == before.y + 80;
    };
    xh::XProbe::waitFor(arrived);
    x().release(1);

    bool moved = xh::XProbe::waitFor(arrived);
    xh::XRect after = clientArea(w);
    EXPECT_TRUE(moved) << "client area went from " << before.x << "," << before.y << " to " << after.x << ","
                       << after.y;
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_TRUE(waitForSetting("XPOS", std::to_string(outerBefore.x + 120)));
    EXPECT_TRUE(waitForSetting("YPOS", std::to_string(outerBefore.y + 80)));
    // The eyes are still painted at the new place.
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).eyeball > 0 && xh::readEye(px, 1).eyeball > 0;
    })) << "no eyes at the new place";
}

TEST_P(PointerTest, PupilsFollowAPointerWarpedByAnotherProgram) {
    auto& run = start(placed(300, 200, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    // Recorded, nothing polls the pointer; otherwise a thread of its own looks for warps.
    auto names = threadNames(run.pid());
    EXPECT_EQ(std::count(names.begin(), names.end(), "ravi-warps"), recorded() ? 0 : 1);

    // A warp makes no raw event and moves no device.
    xh::XRect c = clientArea(w);
    for (int side : {-1, 1, -1}) {
        x().warpTo({c.center().x + side * 300, c.center().y + 40});
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return looksTo(w, side); }, 20s))
            << "the pupils do not look to the " << (side < 0 ? "left" : "right") << " after a warp";
    }
}

TEST_P(PointerTest, LeftEyeWinksWhileAnotherProgramHoldsThePointer) {
    auto& run = start(placed(300, 200, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = clientArea(w);
    x().moveTo({c.right() + 250, c.center().y});
    ASSERT_TRUE(x().grabPointer()) << "the test could not grab the pointer";
    // Held by another program, the pointer still moves the pupils and the
    // button still closes the eye.
    x().moveTo({c.x - 250, c.center().y});
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return looksTo(w, -1); }, 20s)) << "the pupils stood still during the grab";
    x().press(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::leftEyeWinks(grabClient(w)); }, 20s)) << "no wink during the grab";
    x().release(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(grabClient(w)); }, 20s))
        << "the eye did not open again";
    x().ungrabPointer();
}

INSTANTIATE_TEST_SUITE_P(Desktops, PointerTest, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                             return std::string(std::get<0>(info.param) ? "Openbox" : "NoWindowManager") +
                                    (std::get<1>(info.param) ? "_Recorded" : "_RawEvents");
                         });

TEST_F(DesktopTest, TheClassCursorShowsOverTheEyes) {
    startSession();
    auto& run = startRavireda(placed(200, 150, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = clientArea(w);
    x().moveTo({c.x + c.width / 4, c.y + c.height / 2});
    std::optional<xh::CursorShape> shape;
    // The dragonfly: 32 x 32 with its hot spot on the head at (18, 17).
    bool shown = xh::XProbe::waitFor([&] {
        shape = x().cursor();
        return shape && shape->width == 32 && shape->height == 32 && shape->hotX == 18 && shape->hotY == 17;
    }, 20s);
    ASSERT_TRUE(shown) << "cursor " << (shape ? shape->width : 0) << "x" << (shape ? shape->height : 0) << " hot spot "
                       << (shape ? shape->hotX : 0) << "," << (shape ? shape->hotY : 0);
    // It fills columns and rows 12 to 31: nothing of it above or left of them.
    int opaqueOutside = 0, opaqueInside = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            bool opaque = (shape->argb[static_cast<std::size_t>(y) * 32 + x] >> 24) != 0;
            if (opaque && (x < 12 || y < 12)) ++opaqueOutside;
            if (opaque && x >= 12 && y >= 12) ++opaqueInside;
        }
    EXPECT_EQ(opaqueOutside, 0);
    EXPECT_GT(opaqueInside, 40);
}

TEST_F(DesktopTest, WithoutXInput2EventsThePointerIsPolled) {
    xh::SessionOptions o;
    o.xinput2Events = false;
    startSession(o);
    auto& run = startRavireda(placed(300, 200, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = clientArea(w);
    for (int side : {-1, 1}) {
        x().moveTo({c.center().x + side * 300, c.center().y});
        EXPECT_TRUE(xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = grabClient(w);
                return px.width > 0 && xh::readEye(px, 0).dx * side > 4 && xh::readEye(px, 1).dx * side > 4;
            },
            5s))
            << "the pupils do not look to the " << (side < 0 ? "left" : "right");
    }
    x().press(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::leftEyeWinks(grabClient(w)); }, 20s)) << "no wink";
    x().release(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(grabClient(w)); }, 20s));
}
