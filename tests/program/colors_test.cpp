// Choosing the eye colours through the colour dialog on the headless
// desktop: a confirmed colour is painted at once and written to the
// settings file, a cancelled one changes nothing, the dialog always offers
// black first and the same custom colours, and a choice lasts to the next
// start.
#include <gtest/gtest.h>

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

// A frameless window: its client area is (100, 100, 300, 200).
constexpr int kX = 100;
constexpr int kY = 100;
const Box kClient{kX, kY, kX + 200, kY + 100};
const Box kHalves[2] = {{kX, kY, kX + 100, kY + 100}, {kX + 100, kY, kX + 200, kY + 100}};

const std::string kDialogLine =
    "color owner=1 initial=000000 custom=000000,FF0000,00FF00,FFFF00,0000FF,FF00FF,00FFFF,FFFFFF,008080,800000,"
    "008000,800080,000080,808000,808080,C0C0C0";

// The pointer rests on the click point, so the right click moves no pupil.
const std::string kSettle = "move 150 150\nwait 10\n";
std::string OpenColors(const std::string& mnemonics) {
    return "click right 150 150\nanswer menu \"C " + mnemonics + "\"\n";
}

// Whether two screenshots agree inside `area`; the first pixel that differs otherwise.
std::string FirstDifference(const Picture& a, const Picture& b, const Box& area) {
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.at(x, y) != b.at(x, y)) return std::to_string(x) + "," + std::to_string(y);
    return "";
}

struct ColorCase {
    const char* name;
    const char* mnemonic;   // in the Colors submenu
    std::string answer;     // the colour dialog's answer step
    const char* key;        // the settings key written
    std::uint32_t before;   // the part's colour on the screen before (RRGGBB)
    std::uint32_t after;    // and after
    const char* value;      // as written
};

class ColorCommand : public ::testing::TestWithParam<ColorCase> {};

// The part shows the new colour where it showed the old one, at once, and
// the colour is written to its key.
TEST_P(ColorCommand, RepaintsThePartAndWritesItsKey) {
    const ColorCase& c = GetParam();
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) + kSettle + "screenshot before.ppm\n" +
                                  OpenColors(c.mnemonic) + c.answer + "wait 10\nscreenshot after.ppm\ndump\n");
    EXPECT_TRUE(r.hasLine(kDialogLine));
    Picture before = Shot(r, "before.ppm");
    Picture after = Shot(r, "after.ppm");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left eye" : "right eye");
        std::optional<Box> was = ColorBox(before, kHalves[i], c.before, kX, kY);
        ASSERT_TRUE(was);
        EXPECT_EQ(ColorBox(after, kHalves[i], c.after, kX, kY), was);
        EXPECT_EQ(ColorBox(after, kHalves[i], c.before, kX, kY), std::nullopt) << "nothing of the old colour is left";
    }
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0][c.key], c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Colors, ColorCommand,
    ::testing::Values(
        // Pure red for the pupils, by the mnemonics "C P".
        ColorCase{"PupilRed", "P", "answer color FF0000\n", "colKurome", kPupil, 0xFF0000, "000000ff"},
        // From black (the last basic swatch) one to the left: magenta.
        ColorCase{"PupilByArrowKey", "P", "answer color key Left Enter\n", "colKurome", kPupil, 0xFF00FF, "00ff00ff"},
        ColorCase{"Iris", "I", "answer color 00FF00\n", "colSirome", kEyeball, 0x00FF00, "0000ff00"},
        ColorCase{"EyesBoundary", "E", "answer color basic 13\n", "colWaku", kRim, 0x0000FF, "00ff0000"}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// The closed-eye colour shows nothing new until the left eye closes; then
// the closed figure is drawn in it.
TEST(Colors, ClosedEyesShowOnlyWhenTheLeftEyeCloses) {
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) + kSettle + "screenshot before.ppm\n" + OpenColors("C") +
                                  "answer color custom 1\nwait 10\nscreenshot after.ppm\ndump\n"
                                  "press left 600 150\nscreenshot closed.ppm\nrelease left\nscreenshot open.ppm\n");
    EXPECT_TRUE(r.hasLine("answered FF0000"));
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["colWink"], "000000ff");

    EXPECT_EQ(FirstDifference(Shot(r, "before.ppm"), Shot(r, "after.ppm"), kClient), "");
    Picture closed = Shot(r, "closed.ppm");
    std::optional<Box> figure = ColorBox(closed, kHalves[0], 0xFF0000, kX, kY);
    ASSERT_TRUE(figure) << "the closed eye in red";
    EXPECT_GE(figure->left, 6);
    EXPECT_LE(figure->right, 94);
    // Its stroke across the eye, 3 pixels wide at y = 50.
    for (int x = 13; x < 87; ++x) EXPECT_EQ(closed.at(kX + x, kY + 50), 0xFF0000u) << "x=" << x;
    EXPECT_EQ(ColorBox(closed, kHalves[0], kRim, kX, kY), std::nullopt) << "nothing in the old black";
    EXPECT_EQ(ColorBox(closed, kHalves[1], 0xFF0000, kX, kY), std::nullopt) << "the right eye stays open";
    EXPECT_EQ(ColorBox(Shot(r, "open.ppm"), kClient, 0xFF0000, kX, kY), std::nullopt) << "open again";
}

class CancelledColor : public ::testing::TestWithParam<const char*> {};

// Cancelling changes nothing: no paint, no invalidation, the same screen
// and the same settings file.
TEST_P(CancelledColor, ChangesNothing) {
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) + kSettle + "stats\nscreenshot before.ppm\ndump\n" +
                                  OpenColors(GetParam()) + "answer color cancel\nwait 10\nstats\n"
                                                           "screenshot after.ppm\ndump\n");
    EXPECT_TRUE(r.hasLine("answered cancel"));
    std::vector<Stats> stats = StatsLines(r);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[1].paints, 0);
    EXPECT_EQ(stats[1].invalidations, 0);
    EXPECT_EQ(stats[1].pixels, 0);
    Picture before = Shot(r, "before.ppm");
    EXPECT_EQ(FirstDifference(before, Shot(r, "after.ppm"), Box{0, 0, before.width, before.height}), "");
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1], files[0]);
    for (const char* key : {"colSirome", "colKurome", "colWaku", "colWink"}) EXPECT_EQ(files[1].count(key), 0u) << key;
}

INSTANTIATE_TEST_SUITE_P(Colors, CancelledColor, ::testing::Values("I", "P", "E", "C"));

// Whatever the colour being changed and whatever was chosen before, the
// dialog opens with black selected and the same sixteen custom colours.
TEST(Colors, TheDialogAlwaysOpensWithBlackAndTheSameCustomColours) {
    ScenarioResult r = RunProgram(Frameless(kX, kY, 200, 100) + kSettle +
                                  OpenColors("I") + "answer color FFFFFF\nwait 600\n" +
                                  OpenColors("P") + "answer color custom 4\nwait 600\n" +
                                  OpenColors("P") + "answer color key Enter\nwait 600\n" +
                                  OpenColors("E") + "answer color cancel\nwait 600\n" +
                                  OpenColors("C") + "answer color cancel\ndump\n");
    std::vector<std::string> opened = r.linesStartingWith("color ");
    EXPECT_EQ(opened, std::vector<std::string>(5, kDialogLine));
    // Enter with black selected confirms black, even though the pupils were blue.
    std::vector<SettingsMap> files = DumpedSettings(r);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]["colSirome"], "00ffffff");
    EXPECT_EQ(files[0]["colKurome"], "00000000");
}

// A colour chosen in one run is in force at the next start.
TEST(Colors, AChosenColourSurvivesARestart) {
    ScenarioResult first = RunProgram(Frameless(kX, kY, 200, 100) + kSettle + OpenColors("P") +
                                      "answer color FF0000\nwait 600\n" + OpenColors("E") + "answer color 00FF00\n");
    std::optional<std::string> written = first.configFile("ravireda.ini");
    ASSERT_TRUE(written);
    ASSERT_NE(written->find("colKurome=000000ff"), std::string::npos) << *written;
    ASSERT_NE(written->find("colWaku=0000ff00"), std::string::npos) << *written;

    ScenarioResult second =
        RunProgram("file ravireda.ini\n" + *written + "end\n" + kSettle + "screenshot s.ppm\n");
    EXPECT_TRUE(second.linesStartingWith("color ").empty());
    Picture pic = Shot(second, "s.ppm");
    RimBoxes rims = ExpectedRims(200, 100);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "left eye" : "right eye");
        EXPECT_TRUE(ColorBox(pic, kHalves[i], 0xFF0000, kX, kY)) << "red pupil";
        EXPECT_EQ(ColorBox(pic, kHalves[i], kPupil, kX, kY), std::nullopt);
        EXPECT_EQ(ColorBox(pic, kHalves[i], 0x00FF00, kX, kY), rims.waku[i]) << "green rim";
    }
}

}  // namespace
}  // namespace prog
