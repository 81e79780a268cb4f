// The demo: Ravireda on a private X server with a window manager, over a
// desktop and another program's window, the pointer going round the eyes
// and the left button held for a wink. Writes PNG screenshots (and, with
// ImageMagick's convert at hand, an animated GIF) and prints their paths.
//
//   ravireda-demo OUTDIR
#include <xcb/xcb.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "image_files/image_files.h"
#include "xharness/eye_reading.h"
#include "xharness/ravireda_run.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

using namespace std::chrono_literals;

namespace {

// The X server's screen and the desktop pixmap both take this size, so the background covers the
// root window exactly once instead of being tiled.
constexpr int kWidth = 640;
constexpr int kHeight = 400;

// A sky-to-meadow gradient as the desktop's background.
void paintDesktop(xh::XProbe& x) {
    xcb_connection_t* c = x.connection();
    // A background pixmap must have the depth of its window, hence the pixmap below takes
    // root_depth from this screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_pixmap_t pm = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pm, x.root(), kWidth, kHeight);
    xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pm, 0, nullptr);
    for (int y = 0; y < kHeight; ++y) {
        // Dividing by kHeight - 1 makes t reach exactly 1 on the last row: row 0 gets 0x5A9CD8 and
        // row 399 gets 0x9CC87A.
        double t = static_cast<double>(y) / (kHeight - 1);
        auto mix = [t](int a, int b) { return static_cast<std::uint32_t>(a + (b - a) * t); };
        std::uint32_t color = mix(0x5a, 0x9c) << 16 | mix(0x9c, 0xc8) << 8 | mix(0xd8, 0x7a);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &color);
        xcb_rectangle_t row{0, static_cast<std::int16_t>(y), kWidth, 1};
        xcb_poly_fill_rectangle(c, pm, gc, 1, &row);
    }
    xcb_change_window_attributes(c, x.root(), XCB_CW_BACK_PIXMAP, &pm);
    // Changing the background attribute repaints nothing by itself; the clear does. Width and
    // height 0 mean "to the window's far edge".
    xcb_clear_area(c, 0, x.root(), 0, 0, 0, 0);
    xcb_free_gc(c, gc);
    // The server keeps the contents for the root's background, so the client may drop its own name
    // for the pixmap.
    xcb_free_pixmap(c, pm);
    x.sync();
}

// The pointer, drawn into a screenshot (the server's grabs leave it out).
void drawPointer(plat::Image& im, xh::XPoint at) {
    // X is black, a dot white and a space leaves the screenshot as it is. The tip, at row 0 and
    // column 0, lies on the pointer's position. Rows differ in length and end at their terminating
    // null.
    static const char* arrow[] = {
        "X",         "XX",         "X.X",        "X..X",       "X...X",       "X....X",
        "X.....X",   "X......X",   "X.......X",  "X........X", "X.....XXXXX", "X..X..X",
        "X.X X..X",  "XX  X..X",   "X    X..X",  "     X..X",  "      XX",
    };
    for (int y = 0; y < 17; ++y)
        for (int x = 0; arrow[y][x]; ++x) {
            int px = at.x + x, py = at.y + y;
            if (px < 0 || py < 0 || px >= im.width || py >= im.height || arrow[y][x] == ' ') continue;
            im.pixels[static_cast<std::size_t>(py) * im.width + px] = arrow[y][x] == 'X' ? 0xFF000000 : 0xFFFFFFFF;
        }
}

std::string shoot(xh::XProbe& x, const std::string& path) {
    // The grab starts at the screen's origin, so the pointer's screen coordinates serve directly
    // as image coordinates in drawPointer.
    xh::Pixels px = x.grab({0, 0, x.screenWidth(), x.screenHeight()});
    plat::Image im;
    im.width = px.width;
    im.height = px.height;
    im.pixels.reserve(px.data.size());
    for (std::uint32_t p : px.data) im.pixels.push_back(0xFF000000 | p);
    drawPointer(im, x.pointer());
    if (!plat::image_files::writeImageFile(path, im)) {
        std::fprintf(stderr, "ravireda-demo: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

bool converterAtHand() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

}  // namespace

// Returns 2 for wrong usage and 1 when the session, the window or a screenshot fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    std::string out = argv[1];
    std::filesystem::create_directories(out);

    xh::SessionOptions options;
    options.width = kWidth;
    options.height = kHeight;
    xh::XSession session(options);
    if (!session.error().empty()) {
        std::fprintf(stderr, "ravireda-demo: %s\n", session.error().c_str());
        return 1;
    }
    xh::XProbe x(session.display());
    paintDesktop(x);
    x.createBackdrop({300, 150, 300, 210}, 0xE8E4D8, 0xD8D2C0, 12);  // another program's window

    xh::UserDirs dirs = xh::makeUserDirs(session);
    // Written before the program starts, so that its window can open partly over the backdrop,
    // which spans x 300 to 599 and y 150 to 359.
    xh::writeSettings(dirs.settingsFile(), {{"XPOS", "200"}, {"YPOS", "90"}, {"WIDTH", "240"}, {"HEIGHT", "180"}});
    xh::RaviredaRun run(RAVIREDA_BINARY, session, dirs);
    auto w = run.waitForWindow(x);
    if (!w) {
        std::fprintf(stderr, "ravireda-demo: Ravireda showed no window\n%s", run.output().c_str());
        return 1;
    }
    // Asks for the geometry anew on each call; if there is none, the result is an empty rectangle.
    auto client = [&] { return x.geometry(*w).value_or(xh::XRect{}); };
    auto eyes = [&] { return x.grab(client()); };
    // Holds back the first screenshot until both eyes show pupil pixels.
    xh::XProbe::waitFor([&] { return xh::readEye(eyes(), 0).pupil > 0 && xh::readEye(eyes(), 1).pupil > 0; });

    // Round the eyes.
    std::vector<std::string> frames;
    xh::XPoint center = client().center();
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
        // Steps of 22.5 degrees. Screen y grows downwards, so the pointer starts at the right and
        // goes clockwise: i = 4 is 140 pixels below the centre. The full turn is left out, as it
        // would repeat frame 0 in the looping animation.
        double a = 2 * M_PI * i / steps;
        x.moveTo({center.x + static_cast<int>(180 * std::cos(a)), center.y + static_cast<int>(140 * std::sin(a))});
        // The pupils move on the program's own tick, so it needs time to catch up with the
        // pointer.
        std::this_thread::sleep_for(150ms);
        char name[64];
        std::snprintf(name, sizeof name, "/ravireda-demo-%02d.png", i);
        frames.push_back(shoot(x, out + name));
    }

    // The left button held on the desktop: a wink. (Over the other window
    // the click would raise it above the eyes.)
    x.moveTo({90, 330});
    x.press(1);
    // Eye 0 is the left one. Its closed figure has no eyeball, so a count of zero shows that the
    // wink is painted.
    xh::XProbe::waitFor([&] { return xh::readEye(eyes(), 0).eyeball == 0; }, 3s);
    std::this_thread::sleep_for(100ms);
    std::string wink = shoot(x, out + "/ravireda-wink.png");
    // The eye stays closed only while the button is held, so the release has to follow the
    // screenshot.
    x.release(1);
    std::this_thread::sleep_for(200ms);

    std::printf("Screenshots of Ravireda on a private X server (openbox):\n");
    for (const auto& f : frames) std::printf("  %s\n", f.c_str());
    std::printf("  %s  (the left button held down on the desktop)\n", wink.c_str());
    if (converterAtHand()) {
        std::string gif = out + "/ravireda-demo.gif";
        // Delays are in hundredths of a second: 15 matches the 150 ms between the shots, and the
        // later 60 applies to the wink alone. Loop 0 repeats endlessly.
        std::string cmd = "convert -delay 15 -loop 0";
        for (const auto& f : frames) cmd += " '" + f + "'";
        cmd += " -delay 60 '" + wink + "' '" + gif + "'";
        if (std::system(cmd.c_str()) == 0) std::printf("  %s  (animated)\n", gif.c_str());
    }
    // The program is stopped while its server is still up; session is declared before x and run
    // and so is destroyed after them.
    run.process().stop();
    return 0;
}
