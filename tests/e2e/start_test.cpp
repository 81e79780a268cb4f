// Starting Ravireda on an X server: the eyes over whatever lies beneath,
// a clear refusal where there is no X display, and a word on stderr from a
// start that shows nothing for 2 s.
#include <algorithm>
#include <array>
#include <csignal>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <string>

#include "desktop_fixture.h"

using namespace std::chrono_literals;

namespace {
constexpr std::uint32_t kGreen = 0x20C020;
constexpr std::uint32_t kMagenta = 0xC020C0;

bool isBackdrop(std::uint32_t p) { return p == kGreen || p == kMagenta; }
}  // namespace

TEST_P(EitherDesktopTest, ShowsOnlyTheEyesOverTheWindowBeneath) {
    x().createBackdrop({100, 80, 500, 400}, kGreen, kMagenta);
    auto& run = startRavireda(placed(200, 150, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);

    xh::XRect c = clientArea(w);
    ASSERT_TRUE(xh::XRect({100, 80, 500, 400}).contains({c.x, c.y}));
    xh::Pixels px = grabClient(w);
    ASSERT_GT(px.width, 0);
    // The corners of the client area and the gap between the eyes are the
    // backdrop's; the eyes are the program's.
    for (xh::XPoint p : {xh::XPoint{1, 1}, {px.width - 2, 1}, {1, px.height - 2}, {px.width - 2, px.height - 2},
                         {px.width / 2, px.height / 2}})
        EXPECT_TRUE(isBackdrop(px.at(p.x, p.y))) << "at " << p.x << "," << p.y << ": " << std::hex << px.at(p.x, p.y);
    for (int eye = 0; eye < 2; ++eye) {
        xh::EyeReading r = xh::readEye(px, eye);
        EXPECT_GT(r.eyeball, px.width * px.height / 8) << "eye " << eye;
        EXPECT_GT(r.pupil, 0) << "eye " << eye;
    }
    // Nothing but eyes, rims and backdrop in the client area.
    int others = 0;
    for (std::uint32_t p : px.data)
        if (!isBackdrop(p) && p != xh::kEyeball && p != xh::kPupil && p != xh::kRim) ++others;
    EXPECT_LT(others, px.width * px.height / 50) << "pixels that are neither eyes nor backdrop";
    // The see-through part is cut out of the window with a shape.
    auto rects = x().shapeRectangles(w);
    ASSERT_TRUE(rects.has_value()) << "the window has no shape";
    EXPECT_GT(*rects, 2);
}

TEST_P(EitherDesktopTest, PupilsLookTowardThePointerOnAllFourSides) {
    auto& run = startRavireda(placed(360, 260, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = clientArea(w);
    struct Side {
        const char* name;
        xh::XPoint at;
        int sx, sy;  // the sign the pupils' offset must have
    };
    const Side sides[] = {
        {"left", {c.x - 250, c.center().y}, -1, 0},
        {"right", {c.right() + 250, c.center().y}, 1, 0},
        {"above", {c.center().x, c.y - 200}, 0, -1},
        {"below", {c.center().x, c.bottom() + 200}, 0, 1},
    };
    for (const Side& side : sides) {
        x().moveTo(side.at);
        auto looks = [&](const xh::EyeReading& r) {
            double along = side.sx != 0 ? r.dx * side.sx : r.dy * side.sy;
            double across = side.sx != 0 ? r.dy : r.dx;
            return r.pupil > 0 && along > 4 && along > 2 * std::abs(across);
        };
        bool ok = xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = grabClient(w);
                return px.width > 0 && looks(xh::readEye(px, 0)) && looks(xh::readEye(px, 1));
            },
            5s);
        xh::Pixels px = grabClient(w);
        EXPECT_TRUE(ok) << "pointer " << side.name << ": left eye offset " << xh::readEye(px, 0).dx << ","
                        << xh::readEye(px, 0).dy << ", right eye offset " << xh::readEye(px, 1).dx << ","
                        << xh::readEye(px, 1).dy;
    }
}

INSTANTIATE_TEST_SUITE_P(Desktops, EitherDesktopTest, ::testing::Bool(), desktopName);

TEST_F(DesktopTest, EyesFillTheWindowWhenQtScales) {
    startSession();
    auto& run = startRavireda(placed(300, 200, 300, 200), {{"QT_SCALE_FACTOR", "2"}});
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = clientArea(w);
    // Each eye spans most of its half of the client area, in device pixels
    // (looked at until it holds: a loaded machine may show a frame between).
    struct Span {
        int width = -1, height = -1;
    };
    auto spans = [&](const xh::Pixels& px) {
        std::array<Span, 2> out;
        for (int eye = 0; eye < 2; ++eye) {
            int x0 = eye == 0 ? 0 : px.width / 2;
            int minX = px.width, maxX = -1, minY = px.height, maxY = -1;
            for (int y = 0; y < px.height; ++y)
                for (int x = x0; x < x0 + px.width / 2; ++x)
                    if (px.at(x, y) == xh::kEyeball) {
                        minX = std::min(minX, x);
                        maxX = std::max(maxX, x);
                        minY = std::min(minY, y);
                        maxY = std::max(maxY, y);
                    }
            out[static_cast<std::size_t>(eye)] = {maxX - minX, maxY - minY};
        }
        return out;
    };
    xh::Pixels px;
    auto fills = [&] {
        px = grabClient(w);
        if (px.width <= 0) return false;
        for (const Span& s : spans(px))
            if (s.width <= px.width / 2 * 7 / 10 || s.height <= px.height * 7 / 10) return false;
        return true;
    };
    if (!xh::XProbe::waitFor(fills, 20s)) {
        ASSERT_GT(px.width, 0);
        std::array<Span, 2> got = spans(px);
        for (int eye = 0; eye < 2; ++eye) {
            const Span& s = got[static_cast<std::size_t>(eye)];
            EXPECT_GT(s.width, px.width / 2 * 7 / 10) << "eye " << eye << " of a " << c.width << "x" << c.height
                                                      << " client area";
            EXPECT_GT(s.height, px.height * 7 / 10) << "eye " << eye;
        }
    }
    // And the pupils still look at the pointer.
    x().moveTo({c.right() + 200, c.center().y});
    EXPECT_TRUE(xh::XProbe::waitFor(
        [&] {
            xh::Pixels now = grabClient(w);
            return now.width > 0 && xh::readEye(now, 0).dx > 4 && xh::readEye(now, 1).dx > 4;
        },
        5s));
}

TEST(NoDisplay, EndsAtOnceSayingItNeedsAnX11Display) {
    char templ[] = "/tmp/ravireda-e2e-nodisplay-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    std::string dir = templ;
    std::string log = dir + "/out.log";
    {
        xh::ChildProcess p({RAVIREDA_BINARY},
                           {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XDG_CONFIG_HOME", dir},
                            {"XDG_RUNTIME_DIR", dir}, {"ASAN_OPTIONS", "detect_leaks=0"}},
                           log);
        auto code = p.wait(10s);
        ASSERT_TRUE(code.has_value()) << "still running without a display";
        EXPECT_NE(*code, 0);
    }
    std::string out = xh::readFile(log);
    EXPECT_NE(out.find("X11 display"), std::string::npos) << out;
    std::remove(log.c_str());
    ::rmdir(dir.c_str());
}

TEST_P(EitherDesktopTest, RepaintsNeverUnmapTheWindowAndMovingPupilsNeverReshapeIt) {
    auto& run = startRavireda(placed(300, 200, 240, 180));
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = clientArea(w);
    x().watch(w);
    x().takeSeen();

    // The pupils go round: every tick paints, the outline stays. At the
    // right (the first place) and at the left (the seventh) the test waits
    // for the pupils to get there.
    double minDx = 0, maxDx = 0;
    for (int i = 0; i < 12; ++i) {
        double a = 2 * M_PI * i / 12;
        x().moveTo({c.center().x + static_cast<int>(250 * std::cos(a)), c.center().y + static_cast<int>(200 * std::sin(a))});
        xh::XProbe::waitFor([&] {
            xh::Pixels px = grabClient(w);
            if (px.width > 0) {
                minDx = std::min(minDx, xh::readEye(px, 1).dx);
                maxDx = std::max(maxDx, xh::readEye(px, 1).dx);
            }
            return i == 0 ? maxDx > 2 : i == 6 ? minDx < -2 : true;
        });
    }
    ASSERT_LT(minDx, -2) << "the pupils did not move";
    ASSERT_GT(maxDx, 2) << "the pupils did not move";
    xh::XProbe::Seen moving = x().takeSeen();
    EXPECT_EQ(moving.shapeChanges, 0) << "moving pupils changed the window's shape";
    EXPECT_EQ(moving.unmaps, 0);

    // A wink repaints the left eye through the hide-and-show refresh: the
    // outline changes, the window stays mapped.
    x().moveTo({c.x - 150, c.bottom() + 100});
    x().press(1);
    bool closed = xh::XProbe::waitFor([&] { return xh::readEye(grabClient(w), 0).eyeball == 0; }, 20s);
    x().release(1);
    ASSERT_TRUE(closed);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return xh::readEye(grabClient(w), 0).eyeball > 0; }, 20s));
    xh::XProbe::Seen wink = x().takeSeen();
    EXPECT_GE(wink.shapeChanges, 2) << "closing and opening the eye must reshape the window";
    EXPECT_EQ(wink.unmaps, 0) << "the paint's hide and show unmapped the window";
}

// A start that has no window on the screen 2 s after it began says on
// stderr what it waits for: here the X server, stopped before the start,
// which never answers the connection. Once the server goes on, the eyes
// show all the same.
TEST_F(DesktopTest, AStartWithNoWindowAfterTwoSecondsSaysWhatItWaitsFor) {
    startSession();
    ASSERT_EQ(::kill(session().serverPid(), SIGSTOP), 0);
    auto& run = startRavireda(placed(200, 150, 240, 180));
    const std::string said = "ravireda: no window on the screen 2000 ms after the start (DISPLAY=" +
                             session().display() + "): still connecting to the X display";
    const bool told = xh::XProbe::waitFor([&] { return run.output().find(said) != std::string::npos; }, 20s);
    ASSERT_EQ(::kill(session().serverPid(), SIGCONT), 0);
    EXPECT_TRUE(told) << run.output();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u) << run.output();
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(grabClient(w)); }, 20s));
}
