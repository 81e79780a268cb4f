// The eyes on a desktop of several monitors: wherever they start, are
// restored, minimized or maximized, and whatever monitor comes or goes, a
// monitor shows them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_scenarios.h"

namespace prog {
namespace {

using scenario::ScenarioResult;

// Two monitors of different heights side by side, the taller one primary on
// the left; the right one has a 30-pixel panel along its bottom. No monitor
// shows x >= 1920, y >= 720.
const char* const kLShape = "monitors 1920x1080+0+0 1280x720+1920+0 work 1280x690+1920+0\n";
// The primary monitor right of a shorter one, with a 40-pixel panel along
// its bottom. No monitor shows x < 1280, y >= 720.
const char* const kLeftOfPrimary = "monitors 1280x720+0+0 1920x1080+1280+0* work 1920x1040+1280+0\n";

std::vector<std::string> At(int x, int y, int w, int h, const char* more = nullptr) {
    std::vector<std::string> s = {"XPOS=" + std::to_string(x), "YPOS=" + std::to_string(y),
                                  "WIDTH=" + std::to_string(w), "HEIGHT=" + std::to_string(h)};
    if (more) s.push_back(more);
    return s;
}

struct MonitorCase {
    const char* name;
    const char* layout;
    std::vector<std::string> settings;
    const char* steps;
    Box outer;                                   // the window at the end (frames are 4, caption 18)
    std::map<std::string, std::string> written;  // settings the program wrote by then
};

class Monitors : public ::testing::TestWithParam<MonitorCase> {};

TEST_P(Monitors, TheWindowEndsWhereAMonitorShowsIt) {
    const MonitorCase& c = GetParam();
    ScenarioResult r = RunProgram(std::string(c.layout) + Settings(c.settings) + c.steps + "dump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_FALSE(win.empty()) << r.out;
    EXPECT_EQ(ToString(win.back().outer), ToString(c.outer));
    std::vector<std::map<std::string, std::string>> files = DumpedSettings(r);
    ASSERT_FALSE(files.empty());
    for (const auto& [key, value] : c.written) EXPECT_EQ(files.back()[key], value) << key;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Monitors,
    ::testing::Values(
        // Start-up: a window whose centre no monitor shows comes the shortest
        // way onto the nearest monitor's work area; any other stays.
        MonitorCase{"DeadZoneStartComesOntoTheNearestMonitor", kLShape, At(2400, 800, 200, 150), "",
                    {2400, 540, 2600, 690}, {{"XPOS", "2400"}, {"YPOS", "540"}}},
        MonitorCase{"DeadZoneBelowTheShorterLeftMonitor", kLeftOfPrimary, At(500, 850, 200, 150), "",
                    {500, 570, 700, 720}, {{"XPOS", "500"}, {"YPOS", "570"}}},
        MonitorCase{"LostAboveIsShrunkToTheWorkArea", kLShape, At(2000, 64836, 1100, 800), "",
                    {2000, 0, 3100, 690}, {{"XPOS", "2000"}, {"YPOS", "0"}, {"WIDTH", "1100"}, {"HEIGHT", "690"}}},
        MonitorCase{"SecondMonitorStartStays", kLShape, At(2000, 100, 200, 150), "", {2000, 100, 2200, 250},
                    {{"XPOS", "2000"}, {"YPOS", "100"}}},
        MonitorCase{"AcrossTheSeamStays", kLShape, At(1800, 100, 200, 150), "", {1800, 100, 2000, 250},
                    {{"XPOS", "1800"}}},
        MonitorCase{"OffTheLeftEdgeStays", kLShape, At(65528, 100, 200, 150), "", {-8, 100, 192, 250},
                    {{"XPOS", "65528"}}},
        // No saved place: the cascade starts on the primary monitor.
        MonitorCase{"DefaultPlacementOnThePrimaryMonitor", kLeftOfPrimary, {"WIDTH=200", "HEIGHT=150"}, "",
                    {1304, 24, 1504, 174}, {{"XPOS", "1304"}, {"YPOS", "24"}}},
        // Minimized: the first slot of the icon row of the window's monitor.
        MonitorCase{"MinimizeOnThePrimaryMonitor", kLeftOfPrimary, At(2000, 300, 200, 150), "sys minimize\n",
                    {1296, 992, 1328, 1024}, {{"TYPE", "1"}, {"XPOS", "2000"}, {"YPOS", "300"}}},
        MonitorCase{"MinimizeOnTheShorterLeftMonitor", kLeftOfPrimary, At(100, 100, 200, 150), "sys minimize\n",
                    {16, 672, 48, 704}, {{"TYPE", "1"}}},
        // Maximized: the work area of the window's monitor, borders outside.
        MonitorCase{"MaximizeOnTheSecondMonitor", kLShape, At(2000, 100, 200, 150), "sys maximize\n",
                    {1916, -4, 3204, 694}, {{"TYPE", "4"}, {"XPOS", "1916"}, {"YPOS", "65532"}, {"WIDTH", "200"}}},
        MonitorCase{"StartMaximizedOnTheSecondMonitor", kLShape, At(2000, 100, 200, 150, "TYPE=4"), "",
                    {1916, -4, 3204, 694}, {{"TYPE", "4"}}},
        MonitorCase{"RestoreAfterStartingMaximized", kLShape, At(2000, 100, 200, 150, "TYPE=4"), "sys restore\n",
                    {2000, 100, 2200, 250}, {{"TYPE", "0"}, {"XPOS", "2000"}, {"YPOS", "100"}}},
        // The monitors change while the program runs.
        MonitorCase{"UnplugMovesTheWindowOntoTheMonitorLeft", kLShape, At(2400, 300, 200, 150),
                    "relayout 1920x1080+0+0\n", {1720, 300, 1920, 450}, {{"XPOS", "1720"}, {"YPOS", "300"}}},
        MonitorCase{"UnplugShrinksAWindowLargerThanTheMonitorLeft", kLShape, At(2000, 50, 1000, 600),
                    "relayout 800x600+0+0\n", {0, 0, 800, 600},
                    {{"XPOS", "0"}, {"YPOS", "0"}, {"WIDTH", "800"}, {"HEIGHT", "600"}}},
        MonitorCase{"UnplugLeavesAWindowOnTheOtherMonitor", kLShape, At(100, 100, 200, 150),
                    "relayout 1920x1080+0+0\n", {100, 100, 300, 250}, {{"XPOS", "100"}}},
        MonitorCase{"UnplugMaximizesAgainOnTheMonitorLeft", kLShape, At(2400, 300, 200, 150),
                    "sys maximize\nrelayout 1920x1080+0+0\n", {-4, -4, 1924, 1084}, {{"TYPE", "4"}}},
        MonitorCase{"UnplugMovesTheIconToTheRowOfTheMonitorLeft", kLShape, At(2400, 300, 200, 150),
                    "sys minimize\nrelayout 1920x1080+0+0\n", {16, 1032, 48, 1064}, {{"TYPE", "1"}, {"XPOS", "2400"}}},
        // Restoring a window whose normal place no monitor shows any more.
        MonitorCase{"RestoreFromMaximizedAfterUnplug", kLShape, At(2400, 300, 200, 150),
                    "sys maximize\nrelayout 1920x1080+0+0\nsys restore\n", {1720, 300, 1920, 450},
                    {{"TYPE", "0"}, {"XPOS", "1720"}, {"YPOS", "300"}}},
        MonitorCase{"RestoreFromMinimizedAfterUnplug", kLShape, At(2400, 300, 200, 150),
                    "sys minimize\nrelayout 1920x1080+0+0\nsys restore\n", {1720, 300, 1920, 450},
                    {{"TYPE", "0"}, {"XPOS", "1720"}, {"YPOS", "300"}}}),
    [](const ::testing::TestParamInfo<MonitorCase>& info) { return std::string(info.param.name); });

// What the user sees: the eyes come out of the dead zone, which shows nothing.
TEST(MonitorsOnScreen, TheEyesLeaveTheDeadZoneForTheMonitor) {
    ScenarioResult r = RunProgram(std::string(kLShape) + Settings(At(2400, 800, 200, 150)) +
                                  "pixel 2400 800\npixel 2400 540\npixel 2599 689\n");
    std::vector<scenario::PixelLine> px = scenario::PixelLines(r);
    ASSERT_EQ(px.size(), 3u);
    EXPECT_EQ(px[0].source, "nowhere");
    EXPECT_EQ(px[0].rgb, 0x000000u);
    EXPECT_EQ(px[1].source, "frame");
    EXPECT_EQ(px[2].source, "frame");
}

// The About box opens at the eyes, kept on the work area of their monitor
// (here it would reach below the short monitor into the dead zone).
TEST(MonitorsOnScreen, TheAboutBoxStaysOnTheMonitorOfTheEyes) {
    ScenarioResult r = RunProgram(std::string(kLShape) + Settings(At(2400, 540, 200, 150)) +
                                  "click right 2450 600\nanswer menu a\ndump\nkey Enter\n");
    std::optional<std::string> line = r.firstLineStartingWith("dialog 1 \"About Ravireda\"");
    ASSERT_TRUE(line.has_value()) << r.out;
    std::optional<std::string> outer = scenario::Field(*line, "outer");
    ASSERT_TRUE(outer.has_value()) << *line;
    EXPECT_EQ(*outer, "2400,504,2668,690");
}

}  // namespace
}  // namespace prog
