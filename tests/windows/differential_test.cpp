// The same scenes drawn by the headless desktop and by the Windows build
// under Wine, compared pixel by pixel over the client area: the window
// frameless and framed, at several sizes up to the whole screen, in the
// start colours and in colours of the settings, the pointer at several places,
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
    // The pixels by which Wine's ellipses of this scene's sizes are known
    // to differ from ours (docs/windows.md): rows that end one pixel short
    // where the curve passes within a few hundredths of a pixel of a
    // pixel's test point. Wine 8 and Wine 10 draw the same ellipses; the
    // count holds for every pointer place, and is allowed on top of the
    // 0.1 % (Wine 10's larger frame gives the framed scene another client
    // area, with none).
    int nearTies = 0;
    // The pupil reaches over the rim: each pupil the program paints over
    // (in the eyeball's colour, as it does) leaves that colour on the rim
    // and the desktop, so the rule that the outline bounds the eyeball is
    // not checked on our picture.
    bool pupilOverRim = false;
};

xh::Settings place(int x, int y, int w, int h, int type) {
    return {{"XPOS", std::to_string(x)},
            {"YPOS", std::to_string(y)},
            {"WIDTH", std::to_string(w)},
            {"HEIGHT", std::to_string(h)},
            {"TYPE", std::to_string(type)}};
}

xh::Settings withColors(xh::Settings s) {
    s["colSirome"] = "0000ffff";  // yellow eyeballs
    s["colKurome"] = "00ff0000";  // blue pupils
    s["colWaku"] = "000080ff";    // an orange rim
    s["colWink"] = "00808080";    // a grey closed eye
    return s;
}

const Scene kScenes[] = {
    {"FramelessSmall", 1024, 768, place(300, 200, 200, 100, 2), {{-280, 50}, {45, 40}, {600, 500}}, false},
    {"FramelessOddSize", 1024, 768, place(250, 150, 333, 177, 2), {{450, -100}, {250, 100}}, false},
    {"FramelessTall", 1024, 768, place(400, 200, 120, 300, 2), {{-300, -100}, {90, 400}}, false},
    {"FramelessHuge", 1024, 768, place(4, 4, 1016, 760, 2), {{-3, -3}, {1015, 759}}, false},
    {"Framed", 1024, 768, place(200, 150, 300, 180, 0), {{-150, 500}, {200, 60}}, false},
    {"FramedTall", 1024, 768, place(300, 20, 120, 700, 0), {{-250, 50}, {300, 650}}, false},
    {"FramedSmall", 1024, 768, place(200, 150, 80, 60, 0), {{-150, 300}, {60, -100}}, false, 8, true},
    {"FramelessTiny", 1024, 768, place(300, 200, 30, 20, 2), {{-200, 10}, {25, 300}}, false, 16},
    {"FramelessThin", 1024, 768, place(400, 30, 40, 700, 2), {{-300, 100}, {200, 650}}, false, 128},
    {"FramelessNarrowTall", 1024, 768, place(300, 30, 90, 700, 2), {{-250, 600}, {400, 50}}, false, 104},
    {"CustomColors", 1024, 768, withColors(place(250, 150, 300, 180, 2)), {{-200, 40}, {500, 400}}, false},
    {"FramelessLeftEyeClosed", 600, 400, place(100, 100, 300, 150, 2), {{350, 220}}, true},
    {"CustomColorsLeftEyeClosed", 600, 400, withColors(place(100, 100, 300, 150, 2)), {{350, 220}}, true},
};

std::uint32_t eyeballColor(const Scene& s) {
    auto it = s.settings.find("colSirome");
    if (it == s.settings.end()) return xh::kEyeball;
    const std::uint32_t bgr = static_cast<std::uint32_t>(std::stoul(it->second, nullptr, 16));
    return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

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
    std::optional<xh::XPoint> desktopCorner;  // on a Wine desktop, where no window is
    if (scene.holdLeftButton) {
        startProgramOnWineDesktop(scene.screenWidth, scene.screenHeight);
        auto desktop = waitForWineDesktop();
        ASSERT_TRUE(desktop) << "no Wine desktop showed up";
        origin = {desktop->x, desktop->y};
        client = outer =
            xh::XRect{origin.x + std::stoi(scene.settings.at("XPOS")), origin.y + std::stoi(scene.settings.at("YPOS")),
                      std::stoi(scene.settings.at("WIDTH")), std::stoi(scene.settings.at("HEIGHT"))};
        // The desktop's colour, at its bottom-left corner (no window there),
        // read again at each look: a desktop not painted yet shows another.
        desktopCorner = xh::XPoint{origin.x + 1, desktop->bottom() - 2};
        ASSERT_TRUE(xh::XProbe::waitFor(
            [&] {
                desktopColor = x().grab({desktopCorner->x, desktopCorner->y, 1, 1}).at(0, 0);
                xh::Pixels px = x().grab(*client);
                return xh::countColor(px, {0, 0, px.width, px.height}, desktopColor) < px.width * px.height * 2 / 3;
            },
            60s))
            << "the eyes were not painted";
    } else {
        // The pointer where the headless desktop starts it, so that both
        // programs draw their first pupils at the same place: a tiny eye's
        // pupil reaches over its rim, and each pupil drawn over the old one
        // leaves the eyeball's colour where it was.
        x().moveTo({0, 0});
        startProgram();
        auto w = waitForWindow();
        ASSERT_TRUE(w) << "no window of Ravireda showed up under Wine";
        // Painted: the desktop shows only around the eyes, and a frame
        // (taller at the caption than at the border) around the client area
        // once the window is framed: a frame not yet drawn shows the desktop
        // and would be taken for part of the client area.
        const bool framed = scene.settings.at("TYPE") == "0";
        ASSERT_TRUE(xh::XProbe::waitFor(
            [&] {
                outer = x().geometry(*w);
                client = clientArea(*w);
                if (!client || !outer) return false;
                if (framed && client->y - outer->y <= client->x - outer->x) return false;
                xh::Pixels px = x().grab(*client);
                return xh::countColor(px, {0, 0, px.width, px.height}, wine::kDesktop) < px.width * px.height * 2 / 3;
            },
            60s))
            << "the eyes were not painted";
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
        // The outline bounds the figure in each row: no eyeball pixel lies
        // beside a see-through one in its row. (Above or below it may: where
        // the rim is one pixel thick, the eyeball's first row can be wider
        // than the rim's. Wine breaks the rule on thin eyes, filling a row
        // past the outline: docs/windows.md.)
        const std::uint32_t eyeball = eyeballColor(scene);
        auto pastTheOutline = [&](auto shows, int w, int h, int x, int y) {
            (void)h;
            if (shows(x, y) != eyeball) return false;
            return (x + 1 < w && shows(x + 1, y) == kSeeThrough) || (x > 0 && shows(x - 1, y) == kSeeThrough);
        };
        if (!scene.pupilOverRim) {
            // Our picture keeps the rule.
            auto headlessShows = [&](int x, int y) {
                const int sx = client->x - origin.x + x, sy = client->y - origin.y + y;
                std::uint32_t headless = shot->at(sx, sy);
                return headless == scenario::DesktopColor(sx, sy) ? kSeeThrough : headless;
            };
            int past = 0;
            for (int y = 0; y < client->height; ++y)
                for (int x = 0; x < client->width; ++x)
                    past += pastTheOutline(headlessShows, client->width, client->height, x, y);
            EXPECT_EQ(past, 0) << describe(scene, i) << ": our eyeballs are past their outlines";
        }
        // What differs, without the rows where Wine's eyeball runs past its
        // outline (Wine's fault, against the rule above: Wine's eyeball
        // colour beside the desktop in its row, where our picture shows the
        // desktop): those are counted apart and shown.
        struct Count {
            int differing = 0;
            int pastTheOutline = 0;  // differing pixels in Wine's rows past the outline
        };
        auto differing = [&](const xh::Pixels& underWine) {
            if (underWine.width != client->width || underWine.height != client->height)
                return Count{client->width * client->height, 0};
            auto headlessShows = [&](int x, int y) {
                const int sx = client->x - origin.x + x, sy = client->y - origin.y + y;
                std::uint32_t headless = shot->at(sx, sy);
                return headless == scenario::DesktopColor(sx, sy) ? kSeeThrough : headless;
            };
            auto wineShows = [&](int x, int y) {
                return underWine.at(x, y) == desktopColor ? kSeeThrough : underWine.at(x, y);
            };
            Count n;
            for (int y = 0; y < underWine.height; ++y) {
                bool wineAtFault = false;
                int here = 0;
                for (int x = 0; x < underWine.width; ++x) {
                    if (headlessShows(x, y) == wineShows(x, y)) continue;
                    ++here;
                    wineAtFault = wineAtFault || (headlessShows(x, y) == kSeeThrough &&
                                                  pastTheOutline(wineShows, underWine.width, underWine.height, x, y));
                }
                (wineAtFault ? n.pastTheOutline : n.differing) += here;
            }
            return n;
        };
        // One motion, as the headless desktop makes it: the pupils of the
        // places on the way would leave their marks where a pupil reaches
        // over the rim (each one is painted over in the eyeball's colour).
        x().moveTo({client->x + scene.pointer[i].x, client->y + scene.pointer[i].y}, 1);
        if (scene.holdLeftButton && i + 1 == scene.pointer.size()) x().press(1);
        const int area = client->width * client->height;
        const int most = static_cast<int>(area * kMostDiffering) + scene.nearTies;
        Count last{area, 0};
        xh::XProbe::waitFor(
            [&] {
                if (desktopCorner) desktopColor = x().grab({desktopCorner->x, desktopCorner->y, 1, 1}).at(0, 0);
                last = differing(x().grab(*client));
                return last.differing <= most;
            },
            15s);
        const double share = static_cast<double>(last.differing) / area;
        if (last.differing > most) {
            // Where they differ, for the one who looks: Wine's picture with
            // the differing pixels in red, beside the headless one.
            xh::Pixels underWine = x().grab(*client), marked = underWine, headless = underWine;
            for (int y = 0; y < underWine.height; ++y)
                for (int x = 0; x < underWine.width; ++x) {
                    const int sx = client->x - origin.x + x, sy = client->y - origin.y + y;
                    std::uint32_t h = shot->at(sx, sy);
                    headless.data[static_cast<std::size_t>(y) * underWine.width + x] = h;
                    if (h == scenario::DesktopColor(sx, sy)) h = kSeeThrough;
                    const std::uint32_t w = underWine.at(x, y) == desktopColor ? kSeeThrough : underWine.at(x, y);
                    if (h != w) marked.data[static_cast<std::size_t>(y) * underWine.width + x] = 0xFF0000;
                }
            const std::string base = ::testing::TempDir() + "ravireda-differential-" + scene.name + "-" + std::to_string(i);
            marked.savePpm(base + "-wine-marked.ppm");
            underWine.savePpm(base + "-wine.ppm");
            headless.savePpm(base + "-headless.ppm");
            std::printf("the differing pixels: %s-wine-marked.ppm (headless: %s-headless.ppm)\n", base.c_str(),
                        base.c_str());
        }
        std::printf("%s: %d of %d pixels differ (%.3f %%; %d known near ties), %d more in Wine's rows past the outline\n",
                    describe(scene, i).c_str(), last.differing, area, share * 100, scene.nearTies, last.pastTheOutline);
        EXPECT_LE(last.differing, most) << describe(scene, i) << ": " << last.differing << " pixels differ";
    }
    if (scene.holdLeftButton) x().release(1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DifferentialTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(info.param.name); });
