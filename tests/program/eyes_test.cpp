// The eyes on the headless desktop: their geometry for a client size, where
// the pupils go for a cursor position, the wink of the left eye, and how
// little a tick draws.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "program_scenarios.h"

namespace prog {
namespace {

using scenario::Picture;
using scenario::ScenarioResult;

// A frameless window's client area is its outer rectangle, so WIDTH and
// HEIGHT give the client size directly. The window sits at (100, 100).
constexpr int kX = 100;
constexpr int kY = 100;

std::string MoveTo(int clientX, int clientY) {
    return "move " + std::to_string(kX + clientX) + " " + std::to_string(kY + clientY) + "\n";
}

struct LayoutCase {
    const char* name;
    int w, h;
    Box waku[2];
    Box sirome[2];
    int centerX[2];
    int centerY;
    int reach;
    int pupilHalf;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

// The pointer one pixel right of the left eye's centre puts that pupil
// nReach pixels to the right; the right eye looks left at it.
TEST_P(Layout, RimEyeballAndPupilBoxes) {
    const LayoutCase& c = GetParam();
    ScenarioResult r = RunProgram(Frameless(kX, kY, c.w, c.h) + MoveTo(c.centerX[0] + 1, c.centerY) +
                           "screenshot s.ppm\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 1u);
    ASSERT_EQ(win[0].client, (Box{kX, kY, kX + c.w, kY + c.h}));

    Picture pic = Shot(r, "s.ppm");
    int half = c.w / 2;
    Box halves[2] = {{kX, kY, kX + half, kY + c.h}, {kX + half, kY, kX + c.w, kY + c.h}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left eye" : "right eye");
        EXPECT_EQ(ColorBox(pic, halves[i], kRim, kX, kY), c.waku[i]);
        EXPECT_EQ(ColorBox(pic, halves[i], kEyeball, kX, kY), c.sirome[i]);
    }
    const int m = c.pupilHalf;
    int px = c.centerX[0] + c.reach;
    EXPECT_EQ(ColorBox(pic, halves[0], kPupil, kX, kY), (Box{px - m, c.centerY - m, px + m, c.centerY + m}));
    std::optional<Box> right = ColorBox(pic, halves[1], kPupil, kX, kY);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->top, c.centerY - m);
    EXPECT_EQ(right->bottom, c.centerY + m);
    EXPECT_EQ(right->width(), 2 * m);
    EXPECT_LT(right->right, c.centerX[1]) << "the right eye looks left, at the pointer";
}

INSTANTIATE_TEST_SUITE_P(
    ClientSizes, Layout,
    ::testing::Values(
        // half = 100 is not above H: nReach = (100 * -18) / 100 - 12 + 50.
        LayoutCase{"W200_H100",
                   200,
                   100,
                   {{6, 3, 94, 97}, {106, 3, 194, 97}},
                   {{12, 9, 88, 91}, {112, 9, 188, 91}},
                   {50, 150},
                   50,
                   20,
                   16},
        // half = 200 is above H: nReach = (100 * -18) / 100 - 9 + 50.
        LayoutCase{"W400_H100",
                   400,
                   100,
                   {{12, 3, 188, 97}, {212, 3, 388, 97}},
                   {{24, 9, 176, 91}, {224, 9, 376, 91}},
                   {100, 300},
                   50,
                   23,
                   16}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct PupilCase {
    const char* name;
    int cursorX, cursorY;  // client coordinates
    int eye;
    Box pupil;
};

class Pupil : public ::testing::TestWithParam<PupilCase> {};

// The worked example's client (200 x 100): centres (50, 50) and (150, 50),
// nReach 20, pupil half-size 16.
TEST_P(Pupil, BoxForCursor) {
    const PupilCase& c = GetParam();
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) + MoveTo(c.cursorX, c.cursorY) + "screenshot s.ppm\n");
    Picture pic = Shot(r, "s.ppm");
    Box half = c.eye == 0 ? Box{kX, kY, kX + 100, kY + 100} : Box{kX + 100, kY, kX + 200, kY + 100};
    EXPECT_EQ(ColorBox(pic, half, kPupil, kX, kY), c.pupil);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExample, Pupil,
    ::testing::Values(PupilCase{"OnLeftCentre", 50, 50, 0, {34, 34, 66, 66}},
                      PupilCase{"OnRightCentre", 150, 50, 1, {134, 34, 166, 66}},
                      PupilCase{"OnePixelRight", 51, 50, 0, {54, 34, 86, 66}},
                      // The centre is added before truncating: 41, not 42.
                      PupilCase{"UpLeftInside", 49, 48, 0, {25, 16, 57, 48}},
                      PupilCase{"DownRightInside", 51, 52, 0, {42, 51, 74, 83}}),
    [](const ::testing::TestParamInfo<PupilCase>& info) { return std::string(info.param.name); });

TEST(Eyes, ZeroClientDrawsNothingAndKeepsRunning) {
    ScenarioResult r = RunProgram(Frameless(kX, kY, 0, 0) +
                           "move 100 100\n"
                           "press left 300 300\n"
                           "move 10 10\n"
                           "release left\n"
                           "move 500 500\n"
                           "stats\n"
                           "pixel 100 100\n"
                           "dump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0].client.width(), 0);
    EXPECT_EQ(win[0].client.height(), 0);
    std::vector<Stats> stats = StatsLines(r);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].pixels, 0);
    EXPECT_EQ(stats[0].gdi, 0);
    EXPECT_EQ(stats[0].dcs, 0);
    std::vector<scenario::PixelLine> px = scenario::PixelLines(r);
    ASSERT_EQ(px.size(), 1u);
    EXPECT_EQ(px[0].source, "desktop");
    EXPECT_TRUE(r.hasLine("running"));
}

// Ticks draw only a pupil whose box changed.
TEST(Eyes, UnchangedPupilIsNotRedrawn) {
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) +
                           "move 700 150\n"
                           "stats\n"
                           "move 800 150\n"  // straight right of both eyes: the same boxes
                           "stats\n"
                           "move 800 400\n"  // down and right: both pupils move
                           "stats\n");
    std::vector<Stats> stats = StatsLines(r);
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[1].pixels, 0);
    EXPECT_EQ(stats[1].paints, 0);
    EXPECT_EQ(stats[1].invalidations, 0);
    EXPECT_GT(stats[2].pixels, 0);
    EXPECT_EQ(stats[2].paints, 0) << "a moving pupil is drawn by the tick, not by a repaint";
    EXPECT_EQ(stats[2].invalidations, 0);
    for (const Stats& s : stats) {
        EXPECT_EQ(s.gdi, 0);
        EXPECT_EQ(s.dcs, 0);
    }
}

struct RelayoutCase {
    const char* name;
    std::string steps;
};

class PupilsAfterRelayout : public ::testing::TestWithParam<RelayoutCase> {};

// A size change lays the eyes out anew and repaints them without pupils; the
// next tick draws the pupils again, also where they were before the change.
TEST_P(PupilsAfterRelayout, ShowAgain) {
    // A framed window with a 200 x 100 client.
    ScenarioResult r = RunProgram("frame 4 18\n" +
                                  Settings({"XPOS=100", "YPOS=100", "WIDTH=208", "HEIGHT=122"}) +
                                  "move 600 300\n"
                                  "dump\n"
                                  "screenshot before.ppm\n" +
                                  GetParam().steps +
                                  "dump\n"
                                  "screenshot after.ppm\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 2u);
    const Box& client = win[0].client;
    ASSERT_EQ(client.width(), 200);
    EXPECT_EQ(win[1].state, "normal");
    EXPECT_EQ(win[1].client.left, client.left);
    EXPECT_EQ(win[1].client.top, client.top);
    Picture before = Shot(r, "before.ppm");
    Picture after = Shot(r, "after.ppm");
    Box halves[2] = {{client.left, client.top, client.left + 100, client.bottom},
                     {client.left + 100, client.top, client.right, client.bottom}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left eye" : "right eye");
        std::optional<Box> was = ColorBox(before, halves[i], kPupil, client.left, client.top);
        ASSERT_TRUE(was);
        EXPECT_EQ(ColorBox(after, halves[i], kPupil, client.left, client.top), was);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Eyes, PupilsAfterRelayout,
    ::testing::Values(RelayoutCase{"MinimizeAndRestore", "sys minimize\nsys restore\n"},
                      // 201 x 100 gives the same geometry as 200 x 100: the
                      // pupils' boxes do not change.
                      RelayoutCase{"ResizeKeepingGeometry", "resize 209 122\n"}),
    [](const ::testing::TestParamInfo<RelayoutCase>& info) { return std::string(info.param.name); });

// Holding the left button outside the window closes the left eye with one
// repaint; while it is held only the right pupil moves; releasing it opens
// the eye again with one more repaint.
TEST(Eyes, WinkWhileLeftButtonHeld) {
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) +
                           "move 600 150\n"
                           "stats\n"
                           "press left 600 150\n"
                           "stats\n"
                           "screenshot closed.ppm\n"
                           "move 600 400\n"
                           "move 610 420\n"
                           "stats\n"
                           "screenshot held.ppm\n"
                           "release left\n"
                           "stats\n"
                           "screenshot open.ppm\n");
    std::vector<Stats> stats = StatsLines(r);
    ASSERT_EQ(stats.size(), 4u);
    EXPECT_EQ(stats[1].paints, 1) << "closing costs one repaint";
    EXPECT_GE(stats[1].invalidations, 1);
    EXPECT_EQ(stats[2].paints, 0) << "nothing repaints while the button stays down";
    EXPECT_EQ(stats[2].invalidations, 0);
    EXPECT_GT(stats[2].pixels, 0) << "the right pupil follows the pointer";
    EXPECT_EQ(stats[3].paints, 1) << "opening costs one repaint";
    for (const Stats& s : stats) {
        EXPECT_EQ(s.gdi, 0);
        EXPECT_EQ(s.dcs, 0);
    }

    const Box left{kX, kY, kX + 100, kY + 100};
    const Box right{kX + 100, kY, kX + 200, kY + 100};
    Picture closed = Shot(r, "closed.ppm");
    auto at = [&](const Picture& p, int cx, int cy) { return p.at(kX + cx, kY + cy); };
    auto desktop = [&](int cx, int cy) { return scenario::DesktopColor(kX + cx, kY + cy); };

    // The stroke: 3 pixels wide ((100 * 3) / 100) at y = 50 from x = 12 to 88.
    for (int x = 13; x < 87; ++x) EXPECT_EQ(at(closed, x, 50), kRim) << "x=" << x;
    EXPECT_EQ(at(closed, 30, 49), kRim);
    EXPECT_EQ(at(closed, 30, 51), kRim);
    // No eyeball, no rim, no pupil: inside the eye the desktop shows.
    EXPECT_EQ(ColorBox(closed, left, kEyeball, kX, kY), std::nullopt);
    EXPECT_EQ(ColorBox(closed, left, kPupil, kX, kY), std::nullopt);
    EXPECT_EQ(at(closed, 50, 20), desktop(50, 20));
    EXPECT_EQ(at(closed, 50, 80), desktop(50, 80));
    // ">": the arcs meet at the centre and open to the left.
    EXPECT_TRUE(ColorBox(closed, Box{kX + 6, kY + 3, kX + 50, kY + 47}, kRim, kX, kY));
    EXPECT_TRUE(ColorBox(closed, Box{kX + 6, kY + 54, kX + 50, kY + 97}, kRim, kX, kY));
    EXPECT_EQ(ColorBox(closed, Box{kX + 52, kY + 3, kX + 94, kY + 47}, kRim, kX, kY), std::nullopt);
    EXPECT_EQ(ColorBox(closed, Box{kX + 52, kY + 54, kX + 94, kY + 97}, kRim, kX, kY), std::nullopt);
    // The right eye stays open.
    EXPECT_EQ(ColorBox(closed, right, kEyeball, kX, kY), (Box{112, 9, 188, 91}));
    std::optional<Box> rightPupilClosed = ColorBox(closed, right, kPupil, kX, kY);
    ASSERT_TRUE(rightPupilClosed);

    Picture held = Shot(r, "held.ppm");
    EXPECT_EQ(at(held, 30, 50), kRim) << "still closed";
    EXPECT_EQ(ColorBox(held, left, kPupil, kX, kY), std::nullopt);
    std::optional<Box> rightPupilHeld = ColorBox(held, right, kPupil, kX, kY);
    ASSERT_TRUE(rightPupilHeld);
    EXPECT_GT(rightPupilHeld->top, rightPupilClosed->top) << "the right pupil looks down at the pointer";

    // Open again, with the pupil where the last tick recorded it while the
    // eye was closed: down and right, toward (610, 420).
    Picture open = Shot(r, "open.ppm");
    EXPECT_EQ(ColorBox(open, left, kRim, kX, kY), (Box{6, 3, 94, 97}));
    EXPECT_EQ(ColorBox(open, left, kEyeball, kX, kY), (Box{12, 9, 88, 91}));
    std::optional<Box> leftPupil = ColorBox(open, left, kPupil, kX, kY);
    ASSERT_TRUE(leftPupil);
    EXPECT_GT(leftPupil->left + 16, 50);
    EXPECT_GT(leftPupil->top + 16, 50);
}

}  // namespace
}  // namespace prog
