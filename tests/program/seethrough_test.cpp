// The window paints nothing but the eyes: outside the two rim ellipses the
// desktop beneath shows, whatever happened to the window before.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "program_scenarios.h"

namespace prog {
namespace {

using scenario::ScenarioResult;

// One history of the window. `settings` is the file block the program starts with, and `steps` run
// before anything is measured. Each step ends in a line break because the script is built by plain
// joining.
struct SeeThroughCase {
    const char* name;
    std::string settings;
    std::string steps;
    // False only while the button is still held, as in DuringWink. After the release the full rim
    // must be back.
    bool leftOpen;  // the left eye is drawn open at the end
};

class SeeThrough : public ::testing::TestWithParam<SeeThroughCase> {};

TEST_P(SeeThrough, OnlyTheEyesArePainted) {
    const SeeThroughCase& c = GetParam();
    ScenarioResult r = RunProgram("frame 4 18\n" + c.settings + c.steps +
                           "stats\n"
                           "dump\n"
                           "screenshot s.ppm\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 1u);
    // Taken from the dump and not from the settings, since drags and resizes have changed the
    // client area by now.
    const Box& client = win[0].client;
    scenario::Picture pic = Shot(r, "s.ppm");
    EXPECT_EQ(FirstPaintedOutsideRims(pic, client), "");

    // The eyes themselves are there.
    RimBoxes rims = ExpectedRims(client.width(), client.height());
    // Each half is searched alone, so that one eye's rim can't widen the other's box. A 200 x 100
    // client at (100, 100) splits into x 100 to 199 and 200 to 299. The boxes found are relative
    // to the client's corner, as those of ExpectedRims are.
    Box left{client.left, client.top, client.left + client.width() / 2, client.bottom};
    Box right{left.right, client.top, client.right, client.bottom};
    EXPECT_EQ(ColorBox(pic, right, kRim, client.left, client.top), rims.waku[1]);
    if (c.leftOpen) {
        EXPECT_EQ(ColorBox(pic, left, kRim, client.left, client.top), rims.waku[0]);
    } else {
        // The closed eye is strokes only, so not one white pixel of the open eye may remain.
        EXPECT_EQ(ColorBox(pic, left, kEyeball, client.left, client.top), std::nullopt) << "closed";
        EXPECT_TRUE(ColorBox(pic, left, kRim, client.left, client.top)) << "the closed eye's strokes";
    }

    std::vector<Stats> stats = StatsLines(r);
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].gdi, 0) << "no pen or brush outlives its figure";
    EXPECT_EQ(stats[0].dcs, 0) << "no device context stays open";
}

const std::string kFrameless = Frameless(100, 100, 200, 100);
const std::string kFramed = Settings({"XPOS=100", "YPOS=100", "WIDTH=200", "HEIGHT=150"});

// The wink cases press at (700, 600), well off the frameless window, which ends at (300, 200).
INSTANTIATE_TEST_SUITE_P(
    Program, SeeThrough,
    ::testing::Values(SeeThroughCase{"AtStart", kFrameless, "move 500 300\n", true},
                      SeeThroughCase{"FramedAtStart", kFramed, "move 500 300\n", true},
                      SeeThroughCase{"AfterMove", kFrameless, "drag left 150 150 420 330\nmove 30 700\n", true},
                      SeeThroughCase{"AfterResize", kFramed, "resize 330 240\nmove 900 20\n", true},
                      SeeThroughCase{"AfterShrink", kFramed, "resize 120 90\nmove 900 20\n", true},
                      SeeThroughCase{"DuringWink", kFrameless, "press left 700 600\nmove 20 20\n", false},
                      SeeThroughCase{"AfterWink", kFrameless, "press left 700 600\nmove 20 20\nrelease left\n",
                                     true},
                      SeeThroughCase{"AfterMinimizeAndRestore", kFramed, "sys minimize\nsys restore\n", true},
                      SeeThroughCase{"AfterMaximizeAndRestore", kFramed, "sys maximize\nsys restore\n", true}),
    [](const ::testing::TestParamInfo<SeeThroughCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace prog
