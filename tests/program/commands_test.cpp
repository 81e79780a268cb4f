// The context menu and its commands on the headless desktop: the menu at the
// right click with its items, the frame toggle by double-click and by
// "Clear (&L)", the About box, and Exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "program_scenarios.h"

namespace prog {
namespace {

using scenario::Picture;
using scenario::ScenarioResult;
using SettingsMap = std::map<std::string, std::string>;

const std::string kMenuItems = "items=\"Clear (&L)|Colors (&C)>|About...(&A)|-|Exit      (&X)\"";
const std::string kSubmenu =
    "submenu \"Colors (&C)\" items=\"Iris (&I)|Pupil (&P)|Eyes Boundary (&E)|Closed Eyes (&C)\"";

// Outer (100, 100, 300, 250); with the frame 4 + 18 the client is
// (104, 122, 296, 246), 192 x 124.
const Box kOuter{100, 100, 300, 250};
const Box kFramedClient{104, 122, 296, 246};
const std::string kFrame = "frame 4 18\n";

std::string Start(bool framed, const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {"XPOS=100", "YPOS=100", "WIDTH=200", "HEIGHT=150"};
    if (!framed) lines.push_back("TYPE=2");
    lines.insert(lines.end(), more.begin(), more.end());
    return kFrame + Settings(lines);
}

// The lines between `print FROM` and `print TO`.
std::vector<std::string> Between(const ScenarioResult& r, const std::string& from, const std::string& to) {
    int a = r.indexOf("print " + from);
    int b = r.indexOf("print " + to, a < 0 ? 0 : a);
    EXPECT_GE(a, 0) << "no print " << from;
    EXPECT_GE(b, 0) << "no print " << to;
    std::vector<std::string> out;
    for (int i = a + 1; a >= 0 && i < b; ++i) out.push_back(r.lines[static_cast<std::size_t>(i)]);
    return out;
}

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The eyes' rims in a screenshot match the layout for the client's size.
void ExpectRimsFor(const Picture& pic, const Box& client) {
    RimBoxes want = ExpectedRims(client.width(), client.height());
    int half = client.width() / 2;
    Box halves[2] = {{client.left, client.top, client.left + half, client.bottom},
                     {client.left + half, client.top, client.right, client.bottom}};
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(ColorBox(pic, halves[i], kRim, client.left, client.top), want.waku[i])
            << (i == 0 ? "left" : "right") << " rim, client " << ToString(client);
}

// ---- The menu --------------------------------------------------------------

struct MenuAt {
    const char* name;
    bool framed;
    int x, y;  // the click, on the screen
};

class ContextMenu : public ::testing::TestWithParam<MenuAt> {};

// A right click anywhere in the client area opens the menu with its top-left
// corner at the click; closing it with nothing chosen changes nothing.
TEST_P(ContextMenu, OpensAtTheClickWithItsItemsInOrder) {
    const MenuAt& c = GetParam();
    std::string x = std::to_string(c.x), y = std::to_string(c.y);
    ScenarioResult r = RunProgram(Start(c.framed) + "dump\nclick right " + x + " " + y + "\npixel " + x + " " + y +
                                  "\npixel " + std::to_string(c.x - 1) + " " + y + "\npixel " + x + " " +
                                  std::to_string(c.y - 1) + "\nanswer menu none\ndump\n");
    std::optional<std::string> menu = r.firstLineStartingWith("menu ");
    ASSERT_TRUE(menu);
    EXPECT_EQ(*menu, "menu owner=1 x=" + x + " y=" + y + " " + kMenuItems);
    int at = r.indexOf("menu ");
    ASSERT_LT(at + 1, static_cast<int>(r.lines.size()));
    EXPECT_EQ(r.lines[static_cast<std::size_t>(at + 1)], kSubmenu);
    // Its outline's corner is at the click; left of it and above it, not the menu.
    EXPECT_TRUE(r.hasLine("pixel " + x + " " + y + " 000000 menu"));
    for (const std::string& line : r.linesStartingWith("pixel ")) {
        if (line.find("pixel " + x + " " + y + " ") != 0) {
            EXPECT_EQ(line.find(" menu"), std::string::npos) << line;
        }
    }
    EXPECT_TRUE(r.hasLine("answered 0"));
    std::vector<WindowLine> win = MainWindowLines(r);
    ASSERT_EQ(win.size(), 2u);
    EXPECT_EQ(win[1].style, win[0].style);
    EXPECT_EQ(win[1].outer, win[0].outer);
    EXPECT_EQ(r.lines.back(), "running");
}

INSTANTIATE_TEST_SUITE_P(Commands, ContextMenu,
                         ::testing::Values(MenuAt{"FramedMiddle", true, 150, 150},
                                           MenuAt{"FramedClientCorner", true, 104, 122},
                                           MenuAt{"FramedClientFarCorner", true, 295, 245},
                                           MenuAt{"FramelessCorner", false, 100, 100},
                                           MenuAt{"FramelessFarCorner", false, 299, 249}),
                         [](const ::testing::TestParamInfo<MenuAt>& info) { return std::string(info.param.name); });

// ---- The frame toggle --------------------------------------------------------

struct ToggleCase {
    const char* name;
    bool framed;       // at the start
    std::string how;   // the steps that toggle once
};

class FrameToggle : public ::testing::TestWithParam<ToggleCase> {};

// Two toggles: the outer rectangle stays, the client grows or shrinks by the
// frame, the eyes are laid out for the new client, and TYPE follows the
// frame (WIDTH and HEIGHT keep the outer size).
TEST_P(FrameToggle, KeepsTheOuterRectangleAndWritesType) {
    const ToggleCase& c = GetParam();
    ScenarioResult r = RunProgram(Start(c.framed) + "move 600 400\nscreenshot s0.ppm\ndump\n" + c.how +
                                  "screenshot s1.ppm\ndump\nwait 600\n" + c.how + "screenshot s2.ppm\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(win.size(), 3u);
    ASSERT_EQ(files.size(), 3u);
    const std::uint32_t kFramedStyle = 0x10CF0000;     // WS_OVERLAPPEDWINDOW, visible
    const std::uint32_t kFramelessStyle = 0x90000000;  // WS_POPUP, visible
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("after " + std::to_string(i) + " toggles");
        bool framed = c.framed == (i % 2 == 0);
        EXPECT_EQ(win[static_cast<std::size_t>(i)].outer, kOuter);
        EXPECT_EQ(win[static_cast<std::size_t>(i)].client, framed ? kFramedClient : kOuter);
        EXPECT_EQ(win[static_cast<std::size_t>(i)].style, framed ? kFramedStyle : kFramelessStyle);
        EXPECT_EQ(win[static_cast<std::size_t>(i)].state, "normal");
        SettingsMap& f = files[static_cast<std::size_t>(i)];
        EXPECT_EQ(f["TYPE"], framed ? "0" : "2");
        EXPECT_EQ(f["WIDTH"], "200");
        EXPECT_EQ(f["HEIGHT"], "150");
        EXPECT_EQ(f["XPOS"], "100");
        EXPECT_EQ(f["YPOS"], "100");
        ExpectRimsFor(Shot(r, "s" + std::to_string(i) + ".ppm"), framed ? kFramedClient : kOuter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FrameToggle,
    ::testing::Values(ToggleCase{"DoubleClick", true, "dblclick left 200 200\n"},
                      ToggleCase{"DoubleClickFrameless", false, "dblclick left 200 200\n"},
                      ToggleCase{"ClearByNumber", true, "click right 200 200\nanswer menu 2\n"},
                      ToggleCase{"ClearByMnemonic", false, "click right 200 200\nanswer menu l\n"}),
    [](const ::testing::TestParamInfo<ToggleCase>& info) { return std::string(info.param.name); });

// On a desktop that draws no frames the client keeps its size at a toggle,
// and TYPE follows the frame all the same.
TEST(Commands, ToggleWithoutFramesWritesType) {
    ScenarioResult r = RunProgram("frame 0 0\n" + Settings({"XPOS=100", "YPOS=100", "WIDTH=200", "HEIGHT=150"}) +
                                  "dblclick left 200 200\ndump\nwait 600\ndblclick left 150 150\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 2u);
    ASSERT_EQ(win.size(), 2u);
    EXPECT_EQ(files[0]["TYPE"], "2");
    EXPECT_EQ(files[1]["TYPE"], "0");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(win[static_cast<std::size_t>(i)].outer, kOuter);
        EXPECT_EQ(win[static_cast<std::size_t>(i)].client, kOuter);
    }
}

// A maximized window toggles too: TYPE gets the frameless bit besides the
// maximized one, WIDTH and HEIGHT stay as the restored window left them.
TEST(Commands, ClearOnAMaximizedWindowWritesTypeSix) {
    ScenarioResult r = RunProgram(Start(true) + "sys maximize\ndump\nclick right 300 300\nanswer menu 2\ndump\n"
                                                "wait 600\ndblclick left 300 300\ndump\n");
    std::vector<WindowLine> win = MainWindowLines(r);
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(win.size(), 3u);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]["TYPE"], "4");
    EXPECT_EQ(files[1]["TYPE"], "6");
    EXPECT_EQ(files[2]["TYPE"], "4");  // the double-click on a maximized window toggles as well
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(win[static_cast<std::size_t>(i)].state, "maximized");
        EXPECT_EQ(win[static_cast<std::size_t>(i)].outer, win[0].outer);
        EXPECT_EQ(files[static_cast<std::size_t>(i)]["WIDTH"], "200");
        EXPECT_EQ(files[static_cast<std::size_t>(i)]["HEIGHT"], "150");
    }
    EXPECT_EQ(win[1].style & 0x80CF0000u, 0x80000000u);
    EXPECT_EQ(win[1].client, win[1].outer);
    EXPECT_EQ(win[2].style & 0x80CF0000u, 0x00CF0000u);
}

// ---- The About box -----------------------------------------------------------

const std::string kOpenAbout = "click right 150 150\nanswer menu a\n";

// Laid out from its template in dialog units (a unit is 2 pixels across and
// 2 down with the 10-point system font), at the owner's client area.
TEST(Commands, AboutBoxFromItsTemplate) {
    ScenarioResult r = RunProgram(Start(true) + kOpenAbout + "dump\nkey Enter\n");
    EXPECT_TRUE(r.hasLine("dialog 1 opened owner=1 caption=\"About Ravireda\""));
    int at = r.indexOf("dialog 1 \"About Ravireda\"");
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.lines[static_cast<std::size_t>(at)],
              "dialog 1 \"About Ravireda\" owner=1 style=90C800C0 font=\"system\",10 outer=100,100,368,286 "
              "client=104,122,364,282");
    ASSERT_LE(at + 7, static_cast<int>(r.lines.size()));
    std::vector<std::string> controls(r.lines.begin() + at + 1, r.lines.begin() + at + 7);
    EXPECT_EQ(controls[0], "control defpushbutton id=1 text=\"OK\" rect=78,118,178,146 default");
    EXPECT_EQ(controls[1], "control ltext id=-1 text=\"Ravireda Ver1.3E \" rect=86,18,224,36");
    EXPECT_EQ(controls[2].rfind("control ltext id=-1 text=\"", 0), 0u);
    EXPECT_NE(controls[2].find(" rect=34,68,236,84"), std::string::npos) << controls[2];
    EXPECT_EQ(controls[3], "control icon id=-1 text=\"103\" rect=26,20,62,60");
    EXPECT_EQ(controls[4], "control ltext id=-1 text=\"for Windows 3.1\" rect=88,38,208,54");
    EXPECT_EQ(controls[5].rfind("control ltext id=-1 text=\"", 0), 0u);
    EXPECT_NE(controls[5].find(" rect=48,90,210,106"), std::string::npos) << controls[5];
    EXPECT_EQ(controls[2].find("text=\"\""), std::string::npos) << "the credit line has a text";
    EXPECT_EQ(controls[5].find("text=\"\""), std::string::npos) << "the contact line has a text";
    EXPECT_TRUE(r.hasLine("dialog 1 closed"));
}

struct AboutAnswer {
    const char* name;
    std::string steps;
    bool closes;
};

class AboutBoxCloses : public ::testing::TestWithParam<AboutAnswer> {};

// Only IDOK ends the box: its button and Enter do; Esc and the close box
// reach the dialog procedure as IDCANCEL, which it ignores.
TEST_P(AboutBoxCloses, OnlyWithOk) {
    const AboutAnswer& c = GetParam();
    ScenarioResult r = RunProgram(Start(true) + kOpenAbout + "print before\n" + c.steps + "print after\ndump\n" +
                                  (c.closes ? "" : "key Enter\n") + "print end\n");
    std::vector<std::string> during = Between(r, "before", "after");
    std::vector<std::string> after = Between(r, "after", "end");
    EXPECT_EQ(Contains(during, "dialog 1 closed"), c.closes);
    EXPECT_EQ(Contains(after, "dialog 1 closed"), !c.closes);
    bool listed = false;
    for (const std::string& l : after) listed = listed || l.rfind("dialog 1 \"About Ravireda\"", 0) == 0;
    EXPECT_EQ(listed, !c.closes) << "the dump lists the box while it is open";
    EXPECT_EQ(r.lines.back(), "running");
    ASSERT_EQ(MainWindowLines(r).size(), 1u);
    EXPECT_TRUE(MainWindowLines(r)[0].visible);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AboutBoxCloses,
    ::testing::Values(AboutAnswer{"Enter", "key Enter\n", true},
                      // The OK button: client (104, 122) + (78, 118, 178, 146).
                      AboutAnswer{"OkButton", "click left 232 254\n", true},
                      AboutAnswer{"OkAnswer", "answer dialog button IDOK\n", true},
                      AboutAnswer{"Esc", "key Esc\n", false},
                      AboutAnswer{"CloseBox", "sys close\n", false},
                      AboutAnswer{"CloseAnswer", "answer dialog close\n", false},
                      AboutAnswer{"EscThenClose", "key Esc\nsys close\nkey Esc\n", false},
                      AboutAnswer{"BesideTheButton", "click left 300 250\n", false}),
    [](const ::testing::TestParamInfo<AboutAnswer>& info) { return std::string(info.param.name); });

// A scenario that leaves the box open is an error, not a hang.
TEST(Commands, AnAboutBoxLeftOpenIsAScenarioError) {
    for (const std::string& tail : {std::string(""), std::string("key Esc\n"), std::string("print x\nend\n")}) {
        SCOPED_TRACE(tail);
        ScenarioResult r = scenario::RunScenario(scenario::HeadlessExe(), Start(true) + kOpenAbout + tail);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find("unanswered dialog \"About Ravireda\""), std::string::npos) << r.err;
    }
}

// While the box is open the idle loop does not run: the eyes stand still.
TEST(Commands, EyesStandStillWhileTheAboutBoxIsOpen) {
    ScenarioResult r = RunProgram(Start(true) + "move 150 150\n" + kOpenAbout +
                                  "stats\nmove 900 700\nmove 10 700\nwait 50\nstats\nkey Enter\nmove 900 700\nstats\n");
    std::vector<Stats> stats = StatsLines(r);
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[1].pixels, 0);
    EXPECT_EQ(stats[1].paints, 0);
    EXPECT_GT(stats[2].pixels, 0) << "the pupils follow the pointer again";
}

// ---- Exit --------------------------------------------------------------------

struct ExitCase {
    const char* name;
    std::string answer;
};

class ExitCommand : public ::testing::TestWithParam<ExitCase> {};

// Exit ends the program with code 0 and writes nothing: the settings file
// is byte for byte what it was before the menu opened.
TEST_P(ExitCommand, EndsWithCodeZeroAndLeavesTheFile) {
    std::string setup = kFrame +
                        "file ravireda.ini\n"
                        "; kept as it is\n"
                        "[OTHER]\n"
                        "a = 1\n"
                        "[WINK]\n"
                        "XPOS=100\n"
                        "YPOS=100\n"
                        "WIDTH=200\n"
                        "HEIGHT=150\n"
                        "colKurome=00112233\n"
                        "end\n";
    ScenarioResult r = RunProgram(setup + "move 400 400\ndump\nclick right 150 150\n" + GetParam().answer + "dump\n");
    EXPECT_TRUE(r.hasLine("exit 0"));
    ASSERT_EQ(MainWindowLines(r).size(), 1u) << "the window is gone after Exit";
    // The file as the dump before Exit showed it, line for line, and as
    // it is on disk afterwards.
    int first = r.indexOf("file ravireda.ini");
    int second = r.indexOf("file ravireda.ini", first + 1);
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    std::string before;
    for (int i = first + 1; i < static_cast<int>(r.lines.size()) && r.lines[static_cast<std::size_t>(i)].rfind("| ", 0) == 0; ++i)
        before += r.lines[static_cast<std::size_t>(i)].substr(2) + "\n";
    EXPECT_EQ(before,
              "; kept as it is\n[OTHER]\na = 1\n[WINK]\nXPOS=100\nYPOS=100\nWIDTH=200\nHEIGHT=150\ncolKurome=00112233\n"
              "TYPE=0\n");
    std::optional<std::string> onDisk = r.configFile("ravireda.ini");
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(*onDisk, before);
}

INSTANTIATE_TEST_SUITE_P(Commands, ExitCommand,
                         ::testing::Values(ExitCase{"ByMnemonic", "answer menu X\n"},
                                           ExitCase{"ByNumber", "answer menu 4\n"}),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace prog
