// Starting the program: what the settings file says about the window, its
// placement and the eye colours, and the refusal to run a second copy.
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

// The Windows style bits WS_VISIBLE, WS_POPUP and WS_OVERLAPPEDWINDOW. The last one combines
// caption, system menu, sizing frame, minimize box and maximize box.
constexpr std::uint32_t kVisible = 0x10000000;
constexpr std::uint32_t kPopup = 0x80000000;
constexpr std::uint32_t kOverlappedWindow = 0x00CF0000;

// For runs with exactly one dump. ASSERT_EQ needs a function returning void, so a wrong count is
// recorded with ADD_FAILURE and an empty line is returned. The caller goes on, and its own checks
// then see zeros and empty strings.
WindowLine OnlyWindow(const ScenarioResult& r) {
    std::vector<WindowLine> win = MainWindowLines(r);
    if (win.size() != 1) {
        ADD_FAILURE() << "expected one dump of window 1, got " << win.size() << "\n" << r.out;
        return {};
    }
    return win[0];
}

TEST(Startup, WithoutSettingsFile) {
    ScenarioResult r = RunProgram("frame 4 18\n"
                           "dump\n");
    WindowLine w = OnlyWindow(r);
    EXPECT_EQ(w.title, "Ravireda");
    EXPECT_EQ(w.style, kVisible | kOverlappedWindow);
    EXPECT_EQ(w.exStyle, 0u) << "not topmost";
    EXPECT_EQ(w.state, "normal");
    EXPECT_TRUE(w.active);
    // SM_CXMIN for both sides.
    EXPECT_EQ(w.outer.width(), 100);
    EXPECT_EQ(w.outer.height(), 100);
    EXPECT_GE(w.outer.left, 0);
    EXPECT_GE(w.outer.top, 0);

    // The show state, size and place are written as soon as they are known.
    std::vector<std::map<std::string, std::string>> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 1u);
    // The whole map is compared, so any further key written at the start, such as a colour, fails
    // the test. The coordinates can be printed as they are because they were expected above not to
    // be negative.
    std::map<std::string, std::string> expected = {{"TYPE", "0"},
                                                   {"WIDTH", "100"},
                                                   {"HEIGHT", "100"},
                                                   {"XPOS", std::to_string(w.outer.left)},
                                                   {"YPOS", std::to_string(w.outer.top)}};
    EXPECT_EQ(files[0], expected);
}

// The start colours, on a 92 x 74 client: left eye rim box (2, 2, 44, 72),
// eyeball (5, 6, 41, 68), centre (23, 37).
TEST(Startup, StartColoursWithoutSettingsFile) {
    ScenarioResult first = RunProgram("frame 4 18\ndump\n");
    WindowLine w = OnlyWindow(first);
    // With a frame of 4 and a caption of 18, the 100 x 100 window leaves 100 - 8 = 92 by 100 - 8 -
    // 18 = 74. The points below hold only for this size, so the test stops if it differs.
    ASSERT_EQ(w.client.width(), 92);
    ASSERT_EQ(w.client.height(), 74);
    int cx = w.client.left + 23;
    int cy = w.client.top + 37;
    std::string point = std::to_string(cx) + " " + std::to_string(cy);
    // The desktop chose the place, so the first run finds it and this one relies on getting the
    // same place again. The pointer sits on the eye's centre to hold the pupil there. Row 12 is
    // eyeball above the pupil, and row 3 lies in the rim, between its top at 2 and the eyeball's
    // at 6.
    ScenarioResult r = RunProgram("frame 4 18\nmove " + point + "\npixel " + point + "\npixel " + std::to_string(cx) + " " +
                           std::to_string(w.client.top + 12) + "\npixel " + std::to_string(cx) + " " +
                           std::to_string(w.client.top + 3) + "\n");
    std::vector<scenario::PixelLine> px = scenario::PixelLines(r);
    ASSERT_EQ(px.size(), 3u);
    EXPECT_EQ(px[0].rgb, 0x0000A0u) << "blue pupil";
    EXPECT_EQ(px[1].rgb, 0xFFFFFFu) << "white eyeball";
    EXPECT_EQ(px[2].rgb, 0x000000u) << "black rim";
    for (const scenario::PixelLine& p : px) EXPECT_EQ(p.source, "window");
}

struct PlacementCase {
    const char* name;
    std::vector<std::string> settings;
    // When set, `left` and `top` are not read.
    bool byDesktop;  // placed where a window without XPOS and YPOS goes
    int left, top;   // otherwise
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, OuterTopLeft) {
    const PlacementCase& c = GetParam();
    ScenarioResult r = RunProgram("screen 1024 768\n" + Settings(c.settings) + "dump\n");
    WindowLine w = OnlyWindow(r);
    EXPECT_EQ(w.outer.width(), 200);
    EXPECT_EQ(w.outer.height(), 100);
    if (c.byDesktop) {
        // The desktop's choice is not known as a number, so a reference run without XPOS and YPOS
        // supplies it.
        ScenarioResult ref = RunProgram("screen 1024 768\n" + Settings({"WIDTH=200", "HEIGHT=100"}) + "dump\n");
        WindowLine d = OnlyWindow(ref);
        EXPECT_EQ(w.outer, d.outer);
    } else {
        EXPECT_EQ(w.outer.left, c.left);
        EXPECT_EQ(w.outer.top, c.top);
    }
}

// On the 1024 x 768 screen 824 + 200 = 1024 still fits, since the right edge is excluded, while
// 900 + 200 = 1100 and 700 + 100 = 800 do not. Negative coordinates are given as 16-bit words:
// 65526 - 65536 = -10.
INSTANTIATE_TEST_SUITE_P(
    Settings, Placement,
    ::testing::Values(
        PlacementCase{"FitsOnScreen", {"XPOS=300", "YPOS=200", "WIDTH=200", "HEIGHT=100"}, false, 300, 200},
        PlacementCase{"TouchesRightEdge", {"XPOS=824", "YPOS=50", "WIDTH=200", "HEIGHT=100"}, false, 824, 50},
        PlacementCase{"PastRightEdge", {"XPOS=900", "YPOS=50", "WIDTH=200", "HEIGHT=100"}, true, 0, 0},
        PlacementCase{"PastBottomEdge", {"XPOS=300", "YPOS=700", "WIDTH=200", "HEIGHT=100"}, true, 0, 0},
        // 65528 is -8: off the left edge, which is not corrected.
        PlacementCase{"OffLeftEdge", {"XPOS=65528", "YPOS=50", "WIDTH=200", "HEIGHT=100"}, false, -8, 50},
        PlacementCase{"OffTopEdge", {"XPOS=300", "YPOS=65526", "WIDTH=200", "HEIGHT=100"}, false, 300, -10}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

struct ShowCase {
    const char* name;
    // The cases use 1 (SW_SHOWNORMAL) and 3 (SW_SHOWMAXIMIZED).
    int show;  // nCmdShow
    std::vector<std::string> settings;
    std::string state;
    bool framed;
    // The TYPE found in the file after the start. It follows the state actually shown, so it can
    // differ from the TYPE that was read.
    std::string typeWritten;
};

class ShowState : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowState, FromTypeAndShowCommand) {
    const ShowCase& c = GetParam();
    ScenarioResult r = RunProgram("show " + std::to_string(c.show) + "\n" + Settings(c.settings) + "dump\n");
    WindowLine w = OnlyWindow(r);
    EXPECT_TRUE(w.visible);
    EXPECT_EQ(w.state, c.state);
    // The mask drops the visible, minimized and maximized bits, which vary with the case. A framed
    // window must have all the overlapped bits and not the popup bit, a frameless one the reverse.
    if (c.framed) {
        EXPECT_EQ(w.style & (kPopup | kOverlappedWindow), kOverlappedWindow);
    } else {
        EXPECT_EQ(w.style & (kPopup | kOverlappedWindow), kPopup);
    }
    std::vector<std::map<std::string, std::string>> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 1u);
    // If TYPE is missing, operator[] yields an empty string, so the test fails here instead of
    // throwing.
    EXPECT_EQ(files[0]["TYPE"], c.typeWritten);
}

// TYPE is a sum: 1 minimized, 2 frameless, 4 maximized. TYPE=5 is 4 + 1 and comes back as 4,
// without the minimized part, while TYPE=6 is 4 + 2 and stays 6. Show command 3 turns TYPE=0 into
// 4 but has no effect on TYPE=1.
INSTANTIATE_TEST_SUITE_P(
    Settings, ShowState,
    ::testing::Values(ShowCase{"Type0", 1, {"TYPE=0"}, "normal", true, "0"},
                      ShowCase{"Type1Minimized", 1, {"TYPE=1"}, "minimized", true, "1"},
                      ShowCase{"Type2Frameless", 1, {"TYPE=2"}, "normal", false, "2"},
                      ShowCase{"Type3MinimizedFrameless", 1, {"TYPE=3"}, "minimized", false, "3"},
                      ShowCase{"Type4Maximized", 1, {"TYPE=4"}, "maximized", true, "4"},
                      // Maximized wins over minimized.
                      ShowCase{"Type5MaximizedFramed", 1, {"TYPE=5"}, "maximized", true, "4"},
                      ShowCase{"Type6MaximizedFrameless", 1, {"TYPE=6"}, "maximized", false, "6"},
                      ShowCase{"ShowCommandHonoured", 3, {"TYPE=0"}, "maximized", true, "4"},
                      ShowCase{"MinimizedBitOverridesShowCommand", 3, {"TYPE=1"}, "minimized", true, "1"}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

TEST(Startup, TopmostSetting) {
    WindowLine on = OnlyWindow(RunProgram(Settings({"TOPMOST=1"}) + "dump\n"));
    // WS_EX_TOPMOST, and no other extended style bit.
    EXPECT_EQ(on.exStyle, 0x00000008u);
    WindowLine off = OnlyWindow(RunProgram(Settings({"TOPMOST=0"}) + "dump\n"));
    EXPECT_EQ(off.exStyle, 0u);
}

enum class Part { Pupil, Eyeball, Rim, Wink };

struct ColourCase {
    const char* name;
    std::string setting;
    Part part;
    std::uint32_t rgb;  // as the screen shows it
};

class Colour : public ::testing::TestWithParam<ColourCase> {};

// A 200 x 100 frameless client at (100, 100), the pointer on the left eye's
// centre: the pupil covers (150, 150), the eyeball (150, 115), the rim
// (108, 150); with the button held the closed eye's stroke covers (130, 150).
TEST_P(Colour, ReadFromSettings) {
    const ColourCase& c = GetParam();
    std::string steps = "move 150 150\n";
    const char* point = "";
    switch (c.part) {
        case Part::Pupil: point = "150 150"; break;
        case Part::Eyeball: point = "150 115"; break;
        case Part::Rim: point = "108 150"; break;
        case Part::Wink:
            // Not released before the pixel is read, because the stroke is there only while the
            // button is down.
            steps += "press left 700 600\n";
            point = "130 150";
            break;
    }
    ScenarioResult r = RunProgram(Frameless(100, 100, 200, 100, {c.setting}) + steps + "pixel " + point + "\n");
    std::vector<scenario::PixelLine> px = scenario::PixelLines(r);
    ASSERT_EQ(px.size(), 1u);
    // Some cases expect black, which alone would not prove that the window painted the point.
    EXPECT_EQ(px[0].source, "window");
    EXPECT_EQ(px[0].rgb, c.rgb);
}

// Values are hexadecimal with red in the lowest byte, so ff shows as FF0000, and 00a0a0zz, read as
// 00a0a0, shows as A0A000. Of more than eight digits the last eight count: 1200ff00ff is read as
// 00ff00ff. A leading # ends the reading at once and gives 0, black, as an empty value does. An
// absent key keeps the start colour.
INSTANTIATE_TEST_SUITE_P(
    Settings, Colour,
    ::testing::Values(ColourCase{"Absent", "", Part::Pupil, 0x0000A0},
                      ColourCase{"MixedCase", "colKurome=00FF00ff", Part::Pupil, 0xFF00FF},
                      ColourCase{"LeadingHash", "colKurome=#00ff00", Part::Pupil, 0x000000},
                      ColourCase{"LastEightDigits", "colKurome=1200ff00ff", Part::Pupil, 0xFF00FF},
                      ColourCase{"ShortValueIsRed", "colKurome=ff", Part::Pupil, 0xFF0000},
                      ColourCase{"StopsAtNonDigit", "colKurome=00a0a0zz", Part::Pupil, 0xA0A000},
                      ColourCase{"EmptyIsBlack", "colSirome=", Part::Eyeball, 0x000000},
                      ColourCase{"Eyeball", "colSirome=000000ff", Part::Eyeball, 0xFF0000},
                      ColourCase{"Rim", "colWaku=0000ff00", Part::Rim, 0x00FF00},
                      ColourCase{"ClosedEye", "colWink=00ff0000", Part::Wink, 0x0000FF}),
    [](const ::testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.name); });

TEST(Startup, SecondCopyRefuses) {
    // The script carries the answer to the message box, 1 for IDOK, since no user is there to
    // close it.
    ScenarioResult r = RunProgram("lock\n" + Settings({"XPOS=100", "YPOS=120", "TYPE=2"}) +
                           "answer messagebox 1\n"
                           "dump\n");
    EXPECT_TRUE(r.hasLine("beep 0")) << r.out;
    // 0x2010 is MB_TASKMODAL with MB_ICONHAND. The owner is 0, as this copy has no window of its
    // own.
    EXPECT_TRUE(
        r.hasLine("messagebox owner=0 caption=\"Ravireda\" text=\"Ravireda already running!!\" flags=0x2010"))
        << r.out;
    EXPECT_TRUE(r.hasLine("exit 0")) << r.out;
    EXPECT_TRUE(MainWindowLines(r).empty()) << "no window";
    std::optional<std::string> ini = r.configFile("ravireda.ini");
    ASSERT_TRUE(ini);
    // A start that opens a window also writes WIDTH and HEIGHT. Finding just the three keys given,
    // with their values, shows that the refused copy left the settings alone.
    std::map<std::string, std::string> expected = {{"XPOS", "100"}, {"YPOS", "120"}, {"TYPE", "2"}};
    EXPECT_EQ(ParseSettings(*ini), expected);
}

}  // namespace
}  // namespace prog
