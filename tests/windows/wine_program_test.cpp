// The Windows build under Wine behaves as the program does on X11: it
// starts on the screen, shows the desktop around its eyes and lets clicks
// there through, its pupils follow the pointer outside the window, it
// sleeps while nothing moves, winks while the left button is held, refuses
// a second copy, and keeps its settings in the user's application-data
// folder.
//
// Wine tells a Windows program about the mouse buttons only while they are
// pressed over one of Wine's own windows: a button held over the X desktop
// or another X program is not seen (the pointer's place is). The wink is
// therefore tested on a Wine desktop of the program's own, whose desktop is
// one of Wine's windows.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "wine_desktop.h"
#include "xharness/eye_reading.h"
#include "xharness/proc_stats.h"

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kKeyReturn = 0xff0d;
constexpr std::uint32_t kKeyX = 0x78;

xh::Settings frameless(int x, int y, int w, int h) {
    return {{"XPOS", std::to_string(x)},
            {"YPOS", std::to_string(y)},
            {"WIDTH", std::to_string(w)},
            {"HEIGHT", std::to_string(h)},
            {"TYPE", "2"}};
}

}  // namespace

class WineProgramTest : public WineDesktopTest {};

TEST_F(WineProgramTest, StartsOnTheScreenSeeThroughAroundTheEyesAndLetsClicksThere) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    startProgram();  // no settings file: the default place
    xcb_window_t w = waitForEyes();
    ASSERT_NE(w, 0u);
    auto outer = x().geometry(w);
    ASSERT_TRUE(outer);
    EXPECT_GE(outer->x, 0) << *outer;
    EXPECT_GE(outer->y, 0) << *outer;
    EXPECT_LE(outer->right(), x().screenWidth()) << *outer;
    EXPECT_LE(outer->bottom(), x().screenHeight()) << *outer;

    auto client = clientArea(w);
    ASSERT_TRUE(client);
    xh::Pixels px = x().grab(*client);
    const int cx = px.width / 2, cy = px.height / 2;
    struct Place {
        const char* what;
        int x, y;
    };
    for (Place p : {Place{"top-left corner", 0, 0}, Place{"bottom-right corner", px.width - 1, px.height - 1},
                    Place{"gap between the eyes", cx, cy}})
        EXPECT_EQ(px.at(p.x, p.y), wine::kDesktop) << p.what << " does not show the desktop";

    // A press between the eyes reaches the desktop: the window stays.
    x().moveTo({client->x + cx, client->y + cy});
    x().press(1);
    x().moveTo({client->x + cx + 60, client->y + cy + 40});
    x().release(1);
    EXPECT_TRUE(xh::XProbe::holdsFor([&] { return x().geometry(w) == outer; }, 1s))
        << "a press between the eyes dragged the window";
    // A press on an eye drags it, so the check above could see a drag.
    auto dragged = drag(w, {client->x + px.width / 4, client->y + cy}, {60, 40});
    ASSERT_TRUE(dragged) << "a drag by the eye did not move the window";
    EXPECT_GT(dragged->x, outer->x);
    EXPECT_GT(dragged->y, outer->y);
}

TEST_F(WineProgramTest, PupilsFollowThePointerOutsideTheWindowAndTheIdleProgramSleeps) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    writeSettings(frameless(400, 300, 200, 100));
    startProgram();
    xcb_window_t w = waitForEyes();
    ASSERT_NE(w, 0u);
    struct Case {
        const char* where;
        xh::XPoint pointer;
        int sx, sy;  // the sign the pupils' offsets must have (0: any)
    };
    const Case cases[] = {
        {"far left", {10, 350}, -1, 0},
        {"far right", {1010, 350}, 1, 0},
        {"below", {500, 760}, 0, 1},
        {"above", {500, 5}, 0, -1},
    };
    for (const Case& c : cases) {
        x().moveTo(c.pointer);
        bool follows = xh::XProbe::waitFor([&] {
            xh::Pixels px = grabClient(w);
            if (px.width == 0) return false;
            for (int eye = 0; eye < 2; ++eye) {
                xh::EyeReading r = xh::readEye(px, eye);
                if (r.pupil == 0) return false;
                if (c.sx && r.dx * c.sx < 5) return false;
                if (c.sy && r.dy * c.sy < 5) return false;
            }
            return true;
        });
        EXPECT_TRUE(follows) << "the pupils do not look " << c.where;
    }

    // Still now, with the pointer outside every window of Wine's: the
    // program is woken at most once a display frame and takes next to no
    // time (the loop alone, never waiting, kept a core more than half busy).
    auto pid = programPid(w);
    ASSERT_TRUE(pid);
    settledClient(w);
    xh::ProcStats before = xh::procStats(*pid);
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(3s);  // the period measured, not a wait for something
    xh::ProcStats after = xh::procStats(*pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(before.ok && after.ok);
    double share = (after.cpuSeconds - before.cpuSeconds) / seconds;
    EXPECT_LT(share, 0.10) << "the idle program used " << share * 100 << " % of a core";
}

TEST_F(WineProgramTest, TheLeftEyeClosesWhileTheButtonIsHeldOnTheDesktop) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    writeSettings(frameless(50, 50, 200, 100));
    startProgramOnWineDesktop(500, 350);
    auto desktop = waitForWineDesktop();
    ASSERT_TRUE(desktop) << "no Wine desktop showed up";
    const xh::XRect client{desktop->x + 50, desktop->y + 50, 200, 100};
    auto looks = [&](bool leftClosed) {
        return xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = x().grab(client);
                xh::EyeReading left = xh::readEye(px, 0), right = xh::readEye(px, 1);
                bool rightOpen = right.eyeball > 0 && right.pupil > 0;
                return rightOpen && (leftClosed ? left.eyeball == 0 : left.eyeball > 0 && left.pupil > 0);
            },
            30s);
    };
    x().moveTo({desktop->x + 400, desktop->y + 300});  // on the desktop, below right of the window
    ASSERT_TRUE(looks(false)) << "the eyes are not open to start with";
    x().press(1);
    EXPECT_TRUE(looks(true)) << "the left eye did not close while the button was held";
    x().release(1);
    EXPECT_TRUE(looks(false)) << "the left eye did not open again";
}

TEST_F(WineProgramTest, ASecondCopyIsRefusedWithItsMessageAndEndsWithZero) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    writeSettings(frameless(100, 100, 200, 100));
    startProgram();
    xcb_window_t first = waitForEyes();
    ASSERT_NE(first, 0u);
    xh::ChildProcess& second = startProgram();
    // Its message box has the program's name as its caption.
    xcb_window_t box = 0;
    ASSERT_TRUE(xh::XProbe::waitFor(
        [&] {
            for (xcb_window_t w : x().windowsNamed("Ravireda"))
                if (w != first && x().viewable(w)) box = w;
            return box != 0;
        },
        60s))
        << "the second copy showed no message box";
    EXPECT_NE(x().pidOf(box), x().pidOf(first)) << "the message box is not the second copy's";
    EXPECT_TRUE(second.running()) << "the second copy ended before its message was answered";
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return x().focus() == box || x().focus() == x().topLevelOf(box); }))
        << "the message box did not take the keyboard";
    x().key(kKeyReturn);
    auto code = second.wait(30s);
    ASSERT_TRUE(code) << "the second copy did not end after its message box";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(x().viewable(first)) << "the first copy's window went away";
}

TEST_F(WineProgramTest, ExitFromTheMenuLeavesThePlaceInTheApplicationDataFolder) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    xh::ChildProcess& program = startProgram();  // no settings file yet
    xcb_window_t w = waitForEyes();
    ASSERT_NE(w, 0u);
    auto client = clientArea(w);
    ASSERT_TRUE(client);
    // Dragged by the left eye to a place of the test's choosing.
    auto outer = x().geometry(w);
    ASSERT_TRUE(outer);
    const xh::XPoint eye{client->x + client->width / 4, client->y + client->height / 2};
    auto dragged = drag(w, eye, {250, 150});
    ASSERT_TRUE(dragged) << "the window was not dragged";
    const xh::XRect moved = *dragged;
    // The move loop has ended once the pupils follow the pointer again (a
    // right click while it runs is the loop's, not the program's).
    x().moveTo({moved.x - 100, moved.y + moved.height / 2});
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(w);
        return px.width > 0 && xh::readEye(px, 0).dx < -5 && xh::readEye(px, 1).dx < -5;
    })) << "the pupils stand still after the drag";

    x().moveTo({eye.x + moved.x - outer->x, eye.y + moved.y - outer->y});
    x().click(3);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return !x().popups().empty(); })) << "no context menu";
    x().key(kKeyX);
    auto code = program.wait(30s);
    ASSERT_TRUE(code) << "Exit did not end the program";
    EXPECT_EQ(*code, 0);

    xh::Settings s = settings();
    EXPECT_EQ(s["XPOS"], std::to_string(moved.x)) << settingsFile();
    EXPECT_EQ(s["YPOS"], std::to_string(moved.y));
    EXPECT_EQ(s["WIDTH"], std::to_string(moved.width));
    EXPECT_EQ(s["HEIGHT"], std::to_string(moved.height));
    EXPECT_EQ(s["TYPE"], "0");
    EXPECT_FALSE(std::filesystem::exists(windowsDirectoryFile())) << "a settings file in the Windows directory";

    // The next start takes the place from there.
    startProgram();
    xcb_window_t again = waitForEyes();
    ASSERT_NE(again, 0u);
    EXPECT_EQ(x().geometry(again), moved);
}
