// The same scenes drawn by the headless desktop and by the Windows build
// under Wine, compared pixel by pixel over the client area: the window
// frameless and framed, at several sizes, the pointer at several places,
// and the left eye closed. Wine's GDI stands for the target platform's: a
// pixel that is see-through on one side and painted on the other, or
// painted in another colour, counts as a difference; the scene passes
// while at most 0.1 % of the client area differs.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "scenario_harness.h"
#include "wine_desktop.h"
#include "xharness/eye_reading.h"

using namespace std::chrono_literals;

namespace {

struct Scene {
    const char* name;
    // The screen; with the left button held, the Wine desktop of that size
    // (whose buttons Wine sees) on a larger X screen.
    int screenWidth, screenHeight;
    xh::Settings settings;  // TYPE with the place and the size
    // Pointer places relative to the client area's top-left corner.
    std::vector<xh::XPoint> pointer;
    bool holdLeftButton;  // at the last place, on the desktop
};

xh::Settings place(int x, int y, int w, int h, int type) {
    return {{"XPOS", std::to_string(x)},
            {"YPOS", std::to_string(y)},
            {"WIDTH", std::to_string(w)},
            {"HEIGHT", std::to_string(h)},
            {"TYPE", std::to_string(type)}};
}

const Scene kScenes[] = {
    {"FramelessSmall", 1024, 768, place(300, 200, 200, 100, 2), {{-280, 50}, {45, 40}, {600, 500}}, false},
    {"FramelessOddSize", 1024, 768, place(250, 150, 333, 177, 2), {{450, -100}, {250, 100}}, false},
    {"FramelessTall", 1024, 768, place(400, 200, 120, 300, 2), {{-300, -100}, {90, 400}}, false},
    {"Framed", 1024, 768, place(200, 150, 300, 180, 0), {{-150, 500}, {200, 60}}, false},
    {"FramelessLeftEyeClosed", 600, 400, place(100, 100, 300, 150, 2), {{350, 220}}, true},
};

// For gtest's messages: the scene by its name.
void PrintTo(const Scene& s, std::ostream* os) { *os << s.name; }

constexpr double kMostDiffering = 0.001;

// What a pixel shows: the desktop (see-through) or a painted colour.
constexpr std::uint32_t kSeeThrough = 0xFF000000;

std::string describe(const Scene& s, std::size_t i) {
    std::ostringstream os;
    os << s.name << ", pointer " << i << " at +" << s.pointer[i].x << "+" << s.pointer[i].y
       << (s.holdLeftButton ? ", left button held" : "");
    return os.str();
}

}  // namespace

class DifferentialTest : public WineDesktopTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(DifferentialTest, HeadlessAndWineDrawTheSameEyes) {
    const Scene& scene = GetParam();
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    writeSettings(scene.settings);
    // Where the scene's screen lies on the X screen, the client area there,
    // and the colour that shows through it.
    xh::XPoint origin{0, 0};
    std::optional<xh::XRect> client, outer;
    std::uint32_t desktopColor = wine::kDesktop;
    if (scene.holdLeftButton) {
        startProgramOnWineDesktop(scene.screenWidth, scene.screenHeight);
        auto desktop = waitForWineDesktop();
        ASSERT_TRUE(desktop) << "no Wine desktop showed up";
        origin = {desktop->x, desktop->y};
        client = outer =
            xh::XRect{origin.x + std::stoi(scene.settings.at("XPOS")), origin.y + std::stoi(scene.settings.at("YPOS")),
                      std::stoi(scene.settings.at("WIDTH")), std::stoi(scene.settings.at("HEIGHT"))};
        ASSERT_TRUE(xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = x().grab(*client);
                return xh::readEye(px, 0).pupil > 0 && xh::readEye(px, 1).pupil > 0;
            },
            60s))
            << "the eyes were not painted";
        desktopColor = x().grab({origin.x, origin.y, 1, 1}).at(0, 0);
    } else {
        startProgram();
        xcb_window_t w = waitForEyes();
        ASSERT_NE(w, 0u);
        client = clientArea(w);
        outer = x().geometry(w);
    }
    ASSERT_TRUE(client && outer);

    // The headless desktop with Wine's frame and the same window, first:
    // every scene's screenshot.
    const int border = client->x - outer->x;
    const int caption = client->y - outer->y - border;
    std::ostringstream sc;
    sc << "screen " << (scene.holdLeftButton ? scene.screenWidth : x().screenWidth()) << " "
       << (scene.holdLeftButton ? scene.screenHeight : x().screenHeight()) << "\n";
    sc << "frame " << border << " " << caption << "\n";
    sc << "file ravireda.ini\n[WINK]\n";
    for (const auto& [k, v] : scene.settings) sc << k << "=" << v << "\n";
    sc << "end\n";
    for (std::size_t i = 0; i < scene.pointer.size(); ++i) {
        int px = client->x - origin.x + scene.pointer[i].x, py = client->y - origin.y + scene.pointer[i].y;
        if (scene.holdLeftButton && i + 1 == scene.pointer.size())
            sc << "press left " << px << " " << py << "\n";
        else
            sc << "move " << px << " " << py << "\n";
        sc << "screenshot scene" << i << ".ppm\n";
    }
    sc << "end\n";
    scenario::ScenarioResult run = scenario::RunScenario(RAVIREDA_HEADLESS, sc.str());
    ASSERT_EQ(run.exitCode, 0) << sc.str() << run.err;

    // Then each scene under Wine, until its picture agrees or the time is
    // up (the first time the pointer leaves Wine's windows the program
    // takes up to a second to notice): the last picture is the one counted.
    for (std::size_t i = 0; i < scene.pointer.size(); ++i) {
        auto shot = scenario::ReadPpm(run.path("scene" + std::to_string(i) + ".ppm"));
        ASSERT_TRUE(shot) << describe(scene, i);
        auto differing = [&](const xh::Pixels& underWine) {
            if (underWine.width != client->width || underWine.height != client->height)
                return client->width * client->height;
            int n = 0;
            for (int y = 0; y < underWine.height; ++y)
                for (int x = 0; x < underWine.width; ++x) {
                    const int sx = client->x - origin.x + x, sy = client->y - origin.y + y;
                    std::uint32_t headless = shot->at(sx, sy);
                    if (headless == scenario::DesktopColor(sx, sy)) headless = kSeeThrough;
                    std::uint32_t wineShows = underWine.at(x, y) == desktopColor ? kSeeThrough : underWine.at(x, y);
                    if (headless != wineShows) ++n;
                }
            return n;
        };
        x().moveTo({client->x + scene.pointer[i].x, client->y + scene.pointer[i].y});
        if (scene.holdLeftButton && i + 1 == scene.pointer.size()) x().press(1);
        const int area = client->width * client->height;
        int last = area;
        xh::XProbe::waitFor(
            [&] {
                last = differing(x().grab(*client));
                return static_cast<double>(last) / area <= kMostDiffering;
            },
            15s);
        const double share = static_cast<double>(last) / area;
        std::printf("%s: %d of %d pixels differ (%.3f %%)\n", describe(scene, i).c_str(), last, area, share * 100);
        EXPECT_LE(share, kMostDiffering) << describe(scene, i) << ": " << last << " pixels differ";
    }
    if (scene.holdLeftButton) x().release(1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DifferentialTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });
