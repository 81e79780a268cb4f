// What the program writes to its settings file while it runs: show state and
// size on every size change, position on every move of a window that is not
// minimized, and nothing at exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_scenarios.h"

namespace prog {
namespace {

using scenario::ScenarioResult;
using SettingsMap = std::map<std::string, std::string>;

// The low 16 bits as unsigned decimal text, the form coordinates have in the settings file: -4
// becomes 65532, and 100 stays 100.
std::string Word(int v) { return std::to_string(static_cast<unsigned>(static_cast<std::uint16_t>(v))); }

// Serves both as the file a run starts from and as the base of what it should hold afterwards.
// Tests change only the keys the action is meant to write, so a stray write to another key fails
// them too.
SettingsMap Start(bool framed) {
    return {{"TYPE", framed ? "0" : "2"}, {"XPOS", "100"}, {"YPOS", "100"}, {"WIDTH", "200"}, {"HEIGHT", "150"}};
}

std::string SettingsOf(const SettingsMap& m) {
    std::vector<std::string> lines;
    for (const auto& [k, v] : m) lines.push_back(k + "=" + v);
    return Settings(lines);
}

struct ShowChange {
    const char* name;
    bool framed;
    std::string steps;
    // TYPE expected in the file after the steps: 1 for minimized, 2 for frameless and 4 for
    // maximized, added up, so a minimized frameless window gives 3.
    std::string type;
    bool positionFromWindow;  // XPOS and YPOS are the window's top-left corner now
};

class ShowChangeWrites : public ::testing::TestWithParam<ShowChange> {};

TEST_P(ShowChangeWrites, TypeAndWhatElse) {
    const ShowChange& c = GetParam();
    ScenarioResult r = RunProgram("frame 4 18\n" + SettingsOf(Start(c.framed)) + c.steps + "dump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(win.size(), 1u);
    ASSERT_EQ(files.size(), 1u);
    SettingsMap expected = Start(c.framed);
    expected["TYPE"] = c.type;
    // Without the flag XPOS and YPOS must still be 100, even where minimizing has put the window
    // elsewhere. With it the corner comes from the dump, so the cases need no screen size.
    if (c.positionFromWindow) {
        expected["XPOS"] = Word(win[0].outer.left);
        expected["YPOS"] = Word(win[0].outer.top);
    }
    EXPECT_EQ(files[0], expected);
}

// In MaximizeThenRestore the position is written again on the way back, so the maximized corner
// must not stay in the file.
INSTANTIATE_TEST_SUITE_P(
    Settings, ShowChangeWrites,
    ::testing::Values(
        // Minimizing moves the window, but a minimized window's moves are not written.
        ShowChange{"MinimizeFramed", true, "sys minimize\n", "1", false},
        ShowChange{"MinimizeFrameless", false, "sys minimize\n", "3", false},
        ShowChange{"RestoreFramed", true, "sys minimize\nsys restore\n", "0", false},
        ShowChange{"RestoreFrameless", false, "sys minimize\nsys restore\n", "2", false},
        // Maximizing keeps WIDTH and HEIGHT and writes the maximized corner
        // (for a framed window off screen by the frame: 65532 for -4).
        ShowChange{"MaximizeFramed", true, "sys maximize\n", "4", true},
        ShowChange{"MaximizeFrameless", false, "sys maximize\n", "6", true},
        ShowChange{"MaximizeThenRestore", true, "sys maximize\nsys restore\n", "0", true}),
    [](const ::testing::TestParamInfo<ShowChange>& info) { return std::string(info.param.name); });

// TypeAndWhatElse only compares the file with the dumped window. Here the numbers themselves are
// fixed: the corner is at -4, and 65536 - 4 = 65532.
TEST(Writes, MaximizedFramedCornerIsNegative) {
    ScenarioResult r = RunProgram("frame 4 18\n" + SettingsOf(Start(true)) + "sys maximize\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0].state, "maximized");
    EXPECT_EQ(win[0].outer.left, -4);
    EXPECT_EQ(DumpedSettings(r)[0]["XPOS"], "65532");
}

struct DragCase {
    const char* name;
    // One script line, from the press point to the release point, without the line break, which
    // the test adds.
    std::string drag;
    int left, top;  // the window's outer top-left afterwards
    // The same corner as the file holds it, so -10 is written here as 65526.
    std::string xpos, ypos;
};

class DragWrites : public ::testing::TestWithParam<DragCase> {};

// A framed 200 x 150 window at (100, 100); its client starts at (104, 122).
TEST_P(DragWrites, Position) {
    const DragCase& c = GetParam();
    ScenarioResult r = RunProgram("frame 4 18\n" + SettingsOf(Start(true)) + c.drag + "\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0].outer.left, c.left);
    EXPECT_EQ(win[0].outer.top, c.top);
    EXPECT_EQ(win[0].outer.width(), 200);
    EXPECT_EQ(win[0].outer.height(), 150);
    SettingsMap expected = Start(true);
    expected["XPOS"] = c.xpos;
    expected["YPOS"] = c.ypos;
    EXPECT_EQ(DumpedSettings(r)[0], expected);
}

// The window moves by the pointer's travel. From (150, 150), inside the client, to (250, 200) is
// +100 and +50, which gives (200, 150). A release at 40 is a travel of -110, so 100 - 110 = -10:
// the window may leave the screen and is not pulled back.
INSTANTIATE_TEST_SUITE_P(
    Settings, DragWrites,
    ::testing::Values(DragCase{"ByClientArea", "drag left 150 150 250 200", 200, 150, "200", "150"},
                      DragCase{"OffLeftEdge", "drag left 150 150 40 150", -10, 100, "65526", "100"},
                      DragCase{"OffTopEdge", "drag left 150 150 150 40", 100, -10, "100", "65526"}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(Writes, MaximizedWindowIsNotDragged) {
    ScenarioResult r = RunProgram("frame 4 18\n" + Settings({"TYPE=4"}) +
                           "dump\n"
                           "drag left 300 300 400 400\n"
                           "dump\n");
    // The first dump is the reference for the second, so neither the maximized size nor the file's
    // content has to be known here.
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 2u);
    EXPECT_EQ(win[1].state, "maximized");
    EXPECT_EQ(win[1].outer, win[0].outer);
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], files[0]);
}

struct ResizeCase {
    const char* name;
    int w, h;          // asked for
    // Expected both as the window's outer size and as WIDTH and HEIGHT in the file.
    int outW, outH;    // obtained
};

class ResizeWrites : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeWrites, OuterSize) {
    const ResizeCase& c = GetParam();
    ScenarioResult r = RunProgram("frame 4 18\n" + SettingsOf(Start(true)) + "resize " + std::to_string(c.w) + " " +
                           std::to_string(c.h) + "\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0].outer.width(), c.outW);
    EXPECT_EQ(win[0].outer.height(), c.outH);
    // XPOS and YPOS keep their 100, since this resize leaves the top-left corner where it is.
    SettingsMap expected = Start(true);
    expected["WIDTH"] = std::to_string(c.outW);
    expected["HEIGHT"] = std::to_string(c.outH);
    EXPECT_EQ(DumpedSettings(r)[0], expected);
}

// Asking for 1 x 1 gives 10 x 10, and the file must hold the size obtained, not the one asked for.
INSTANTIATE_TEST_SUITE_P(Settings, ResizeWrites,
                         ::testing::Values(ResizeCase{"Larger", 300, 220, 300, 220},
                                           // The smallest tracking size is 10 x 10.
                                           ResizeCase{"SmallestIsTenByTen", 1, 1, 10, 10}),
                         [](const ::testing::TestParamInfo<ResizeCase>& info) { return std::string(info.param.name); });

// Closing writes nothing; the next start finds the window as it was left.
TEST(Writes, CloseKeepsLastWrittenAndNextStartRestoresIt) {
    // The drag of +200 and +100 puts the window at (300, 200) before it is resized to 250 x 180.
    // The dump has to come before the close, while there is still a window to print.
    ScenarioResult r = RunProgram("frame 4 18\n" + SettingsOf(Start(true)) +
                           "drag left 150 150 350 250\n"
                           "resize 250 180\n"
                           "dump\n"
                           "sys close\n");
    EXPECT_TRUE(r.hasLine("exit 0")) << r.out;
    EXPECT_FALSE(r.hasLine("running"));
    std::vector<WindowLine> win = MainWindowLines(r);
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(win.size(), 1u);
    ASSERT_EQ(files.size(), 1u);
    std::optional<std::string> ini = r.configFile("ravireda.ini");
    ASSERT_TRUE(ini);
    // The file left after the exit against the one dumped before it: a value changed, added or
    // removed by closing would show here.
    EXPECT_EQ(ParseSettings(*ini), files[0]);

    std::string text = *ini;
    // The closing `end` needs a line of its own. Without this break a last line TYPE=0 would run
    // into it as TYPE=0end.
    if (!text.empty() && text.back() != '\n') text += '\n';
    ScenarioResult again = RunProgram("frame 4 18\nfile ravireda.ini\n" + text + "end\ndump\n");
    std::vector<WindowLine> win2 = MainWindowLines(again);
    ASSERT_EQ(win2.size(), 1u);
    EXPECT_EQ(win2[0].outer, win[0].outer);
    EXPECT_EQ(win2[0].state, "normal");
}

}  // namespace
}  // namespace prog
