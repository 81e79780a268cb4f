// Scenarios run end to end: ravireda-headless's driver with the platform
// test app (tests/platform/app) as the program. The app logs each message
// as `msg WINDOW WM_NAME WPARAM LPARAM`, paints a red ellipse inset 10
// pixels in its client area with a 3-pixel blue arc (the upper half of an
// ellipse inset 20), and nothing else.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "scenario_harness.h"

namespace {

using scenario::RunScenario;
using scenario::ScenarioResult;

// The app's window at outer (100, 100, 300, 250); with the default frame
// (border 4, caption 18) its client area is (104, 122, 296, 246), 192 x 124.
const std::string kAppIni =
    "file app.ini\n"
    "[APP]\n"
    "X=100\n"
    "Y=100\n"
    "W=200\n"
    "H=150\n"
    "end\n";

ScenarioResult runApp(const std::string& steps) { return RunScenario(scenario::TestAppExe(), steps); }

// A fatal failure in here ends this helper but not the test that called it, so callers still check
// sizes and indexes themselves before they use the output.
void expectRan(const ScenarioResult& r) {
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
}

// The lines between `print FROM` and `print TO` (or the end).
std::vector<std::string> between(const ScenarioResult& r, const std::string& from, const std::string& to = "") {
    // When the opening print is missing, `a` is -1 and the loop below stops at once because it
    // needs `i >= 1`. A missing closing print makes `b` negative, which also gives an empty
    // result.
    int a = r.indexOf("print " + from);
    EXPECT_GE(a, 0) << "no print " << from;
    // The search for the closing print starts at `a`, so an equal line earlier in the output
    // cannot end the range too soon.
    int b = to.empty() ? static_cast<int>(r.lines.size()) : r.indexOf("print " + to, a);
    std::vector<std::string> out;
    for (int i = a + 1; i >= 1 && i < b; ++i) out.push_back(r.lines[static_cast<std::size_t>(i)]);
    return out;
}

// Keeps window 1's messages with the given names, in the order they were logged. The blank after
// the name makes it match as a whole and not as the start of a longer name.
std::vector<std::string> onlyMessages(const std::vector<std::string>& lines, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        for (const std::string& n : names)
            if (l.rfind("msg 1 " + n + " ", 0) == 0) out.push_back(l);
    return out;
}

TEST(ScenarioRun, ASyntaxErrorStopsTheRunBeforeTheProgramStarts) {
    ScenarioResult r = runApp(kAppIni + "move 10 10\njump 3\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("scenario.txt:9: unknown step 'jump'"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // nothing ran, the program never started
    EXPECT_FALSE(std::filesystem::exists(r.dir));
}

TEST(ScenarioRun, TheAppOpensItsWindowWhereItsSettingsSay) {
    ScenarioResult r = runApp(kAppIni + "dump\n");
    expectRan(r);
    // The driver prints the resolved path, so the expected one is resolved as well; a symbolic
    // link in the temporary path would otherwise make them differ.
    EXPECT_EQ(r.lines.front(), "out " + std::filesystem::canonical(r.dir).string());
    EXPECT_TRUE(r.hasLine("window 1 \"Test App\" class=PlatformTestApp style=10CF0000 exstyle=00000000 visible normal "
                          "active outer=100,100,300,250 client=104,122,296,246"))
        << r.out;
    // The scenario ran out while the program was still open, which the driver reports as `running`
    // instead of an exit code.
    EXPECT_EQ(r.lines.back(), "running");
}

// Checks the picture twice: by `pixel` steps at chosen points, and by reading the screenshot back
// and comparing it with those lines. The ellipse spans x 114 to 286 and y 132 to 236, the client
// area inset by 10, which puts its centre at (200, 184). The arc's ellipse starts at y 122 + 20 =
// 142.
TEST(ScenarioRun, ScreenshotShowsEllipseArcFrameAndTheDesktopThrough) {
    struct Probe {
        int x, y;
        const char* expected;  // the rest of the pixel line after "pixel X Y "
    };
    // Kept in a named string because the probe table stores a pointer into it, which must stay
    // valid until the last check.
    const std::string desktop106 = [] {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%06X desktop", scenario::DesktopColor(106, 124));
        return std::string(buf);
    }();
    const Probe probes[] = {
        {200, 184, "FF0000 window 1"},   // the ellipse's centre
        {115, 184, "FF0000 window 1"},   // near its left end (client x 11)
        {200, 142, "0000FF window 1"},   // the arc's top (client y 20)
        {200, 141, "0000FF window 1"},   // 3 pixels wide: rows 19 to 21
        {200, 143, "0000FF window 1"},
        {200, 145, "FF0000 window 1"},   // below the arc, inside the ellipse
        {106, 124, desktop106.c_str()},  // client corner: not painted, see-through
        {101, 200, "C0C0C0 frame 1"},    // left border
        {200, 110, "000080 frame 1"},    // caption, active
        {200, 248, "C0C0C0 frame 1"},    // bottom border
    };
    std::string steps = kAppIni;
    for (const Probe& p : probes) steps += "pixel " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
    steps += "screenshot shot.ppm\nscreenshot shot.png\n";
    ScenarioResult r = runApp(steps);
    expectRan(r);

    std::vector<scenario::PixelLine> px = scenario::PixelLines(r);
    // One line per probe has to be there before the loops below compare them; fewer would mean
    // that a step failed to print.
    ASSERT_EQ(px.size(), std::size(probes)) << r.out;
    for (const Probe& p : probes)
        EXPECT_TRUE(r.hasLine("pixel " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + p.expected))
            << p.x << "," << p.y << "\n"
            << r.out;

    ASSERT_TRUE(r.hasLine("screenshot " + std::filesystem::canonical(r.dir).string() + "/shot.ppm")) << r.out;
    std::optional<scenario::Picture> pic = scenario::ReadPpm(r.path("shot.ppm"));
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 1024);
    ASSERT_EQ(pic->height, 768);
    // The `pixel` output and the picture file must agree on the same points.
    for (const scenario::PixelLine& p : px) EXPECT_EQ(pic->at(p.x, p.y), p.rgb) << p.x << "," << p.y;
    // Outside the window the screen is the desktop picture, pixel for pixel.
    int wrong = 0;
    // Mismatches are counted and checked once, so a wrong background gives one failure and not up
    // to 786432 of them.
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            // Right and bottom edges are exclusive, so x 299 belongs to the window and x 300 to
            // the desktop.
            bool inWindow = x >= 100 && x < 300 && y >= 100 && y < 250;
            if (!inWindow && pic->at(x, y) != scenario::DesktopColor(x, y)) ++wrong;
        }
    EXPECT_EQ(wrong, 0);

    // Opened as binary because the signature holds a carriage return and line feeds, which text
    // mode could translate on some platforms.
    std::ifstream png(r.path("shot.png"), std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    // Both strings are built with an explicit length of 8, so the comparison covers the whole
    // signature even if a zero byte was read.
    EXPECT_EQ(std::string(signature, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// `show 0` starts the program with its window hidden. The setup steps may follow the file block,
// as long as they come before the first run step. The point (150, 150) lies inside the window's
// rectangle, so a window drawn in spite of being hidden would be seen there.
TEST(ScenarioRun, AHiddenWindowLeavesTheDesktopPattern) {
    ScenarioResult r = runApp(kAppIni + "screen 320 200\nshow 0\npixel 0 0\npixel 8 0\npixel 150 150\nscreenshot d.ppm\n");
    expectRan(r);
    std::vector<scenario::PixelLine> px = scenario::PixelLines(r);
    ASSERT_EQ(px.size(), 3u);
    EXPECT_EQ(px[0].source, "desktop");
    EXPECT_EQ(px[2].source, "desktop");  // where the hidden window is
    EXPECT_NE(px[0].rgb, px[1].rgb);     // neighbouring cells differ
    for (const scenario::PixelLine& p : px) EXPECT_EQ(p.rgb, scenario::DesktopColor(p.x, p.y));
    std::optional<scenario::Picture> pic = scenario::ReadPpm(r.path("d.ppm"));
    ASSERT_TRUE(pic);
    ASSERT_EQ(pic->width, 320);
    ASSERT_EQ(pic->height, 200);
    // A fatal check stops at the first wrong pixel and names its position.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(pic->at(x, y), scenario::DesktopColor(x, y)) << x << "," << y;
}

// Follows one run from creation to exit. The order of WM_SIZE and WM_MOVE between themselves is
// left open; both must come after WM_CREATE, and the first paint after the size is known.
TEST(ScenarioRun, StartAndCloseMessagesComeInOrder) {
    ScenarioResult r = runApp(kAppIni + "print started\nsys close\ndump\nprint after\n");
    expectRan(r);
    int create = r.indexOf("msg 1 WM_CREATE ");
    int size = r.indexOf("msg 1 WM_SIZE ");
    int move = r.indexOf("msg 1 WM_MOVE ");
    int paint = r.indexOf("msg 1 WM_PAINT ");
    int started = r.indexOf("print started");
    ASSERT_GE(create, 0) << r.out;
    EXPECT_GT(size, create);
    EXPECT_GT(move, create);
    EXPECT_GT(paint, size);
    EXPECT_LT(paint, started);  // painted before the program went idle
    // The low word is the width and the high word the height: 0xC0 is 192 and 0x7C is 124. WM_MOVE
    // packs x and y the same way, 0x68 being 104 and 0x7A being 122.
    EXPECT_EQ(r.lines[static_cast<std::size_t>(size)], "msg 1 WM_SIZE 0x0 0x7C00C0");  // 192 x 124
    EXPECT_EQ(r.lines[static_cast<std::size_t>(move)], "msg 1 WM_MOVE 0x0 0x7A0068");  // client at 104, 122

    // `sys close` arrives as WM_SYSCOMMAND with SC_CLOSE, 0xF060, and the three messages after it
    // follow from that one command.
    std::vector<std::string> closing = onlyMessages(between(r, "started", "after"),
                                                    {"WM_SYSCOMMAND", "WM_CLOSE", "WM_DESTROY", "WM_NCDESTROY"});
    EXPECT_EQ(closing, (std::vector<std::string>{"msg 1 WM_SYSCOMMAND 0xF060 0x0", "msg 1 WM_CLOSE 0x0 0x0",
                                                 "msg 1 WM_DESTROY 0x0 0x0", "msg 1 WM_NCDESTROY 0x0 0x0"}))
        << r.out;
    // WinMain returned 7; the dump after the exit has no window, only the settings file.
    std::vector<std::string> tail = between(r, "started", "after");
    int exitAt = -1;
    for (std::size_t i = 0; i < tail.size(); ++i)
        if (tail[i] == "exit 7") exitAt = static_cast<int>(i);
    ASSERT_GE(exitAt, 0) << r.out;
    // Everything after the exit line up to `print after` is the dump, which shows that steps keep
    // running once the program is gone.
    std::vector<std::string> dump(tail.begin() + exitAt + 1, tail.end());
    ASSERT_FALSE(dump.empty());
    EXPECT_EQ(dump[0], "file app.ini");
    for (const std::string& l : dump) EXPECT_NE(l.rfind("window ", 0), 0u) << l;
    // A program that has exited gets no `running` line, so the last step's output ends the run.
    EXPECT_EQ(r.lines.back(), "print after");
}

// The lParam 0x280032 packs the client point: 0x28 is 40 for y and 0x32 is 50 for x. The `wait
// 1000` separates the single click from the double click, whose first press could otherwise pair
// with it and arrive as WM_LBUTTONDBLCLK.
TEST(ScenarioRun, PointerAndKeysBecomeMessages) {
    // Client (50, 40) is screen (154, 162). Each `print` runs once the
    // program is idle again, after the messages of the steps before it.
    ScenarioResult r = runApp(kAppIni +
                              "print start\n"
                              "move 20 20\nprint a\n"
                              "move 154 162\nprint b\n"
                              "click left 154 162\nprint c\n"
                              "wait 1000\ndblclick left 154 162\nprint d\n"
                              "click right 154 162\nprint e\n"
                              "key a\nprint f\n");
    expectRan(r);
    // Drops the wParam, so these checks cover order and position alone; the buttons held are
    // tested separately below. The search from 6 skips `msg 1 ` and finds the end of the name, and
    // the last blank starts the lParam: `msg 1 WM_MOUSEMOVE 0x0 0x280032` becomes `msg 1
    // WM_MOUSEMOVE 0x280032`.
    auto lParams = [](const std::vector<std::string>& msgs) {
        std::vector<std::string> out;
        for (const std::string& m : msgs) out.push_back(m.substr(0, m.find(' ', 6)) + m.substr(m.rfind(' ')));
        return out;
    };
    // The point (20, 20) is outside the window, and nothing has captured the mouse.
    EXPECT_TRUE(onlyMessages(between(r, "start", "a"), {"WM_MOUSEMOVE"}).empty()) << "motion over the desktop";
    EXPECT_EQ(lParams(onlyMessages(between(r, "a", "b"), {"WM_MOUSEMOVE"})),
              (std::vector<std::string>{"msg 1 WM_MOUSEMOVE 0x280032"}));
    const std::vector<std::string> buttons = {"WM_LBUTTONDOWN", "WM_LBUTTONUP", "WM_LBUTTONDBLCLK",
                                              "WM_RBUTTONDOWN", "WM_RBUTTONUP"};
    EXPECT_EQ(lParams(onlyMessages(between(r, "b", "c"), buttons)),
              (std::vector<std::string>{"msg 1 WM_LBUTTONDOWN 0x280032", "msg 1 WM_LBUTTONUP 0x280032"}));
    // The second press of a double click replaces WM_LBUTTONDOWN with WM_LBUTTONDBLCLK, and each
    // press still has its own release.
    EXPECT_EQ(lParams(onlyMessages(between(r, "c", "d"), buttons)),
              (std::vector<std::string>{"msg 1 WM_LBUTTONDOWN 0x280032", "msg 1 WM_LBUTTONUP 0x280032",
                                        "msg 1 WM_LBUTTONDBLCLK 0x280032", "msg 1 WM_LBUTTONUP 0x280032"}));
    EXPECT_EQ(lParams(onlyMessages(between(r, "d", "e"), buttons)),
              (std::vector<std::string>{"msg 1 WM_RBUTTONDOWN 0x280032", "msg 1 WM_RBUTTONUP 0x280032"}));
    // The key messages carry the virtual key 0x41, while WM_CHAR carries the character typed, 0x61
    // for a lower-case `a`.
    EXPECT_EQ(onlyMessages(between(r, "e", "f"), {"WM_KEYDOWN", "WM_CHAR", "WM_KEYUP"}),
              (std::vector<std::string>{"msg 1 WM_KEYDOWN 0x41 0x1", "msg 1 WM_CHAR 0x61 0x1",
                                        "msg 1 WM_KEYUP 0x41 0x1"}));
}

// A button message's wParam holds the buttons down at that event (MK_LBUTTON
// in WM_LBUTTONDOWN), also when the release is already on its way.
TEST(ScenarioRun, ButtonMessagesCarryTheButtonsDownAtTheirEvent) {
    ScenarioResult r = runApp(kAppIni + "print a\nclick left 154 162\nprint b\nclick right 154 162\nprint c\n");
    expectRan(r);
    // On the press the wParam is 0x1, the button's own flag; on the release it is 0x0, because the
    // button is already up. The right button gives 0x2 in the same way.
    EXPECT_EQ(onlyMessages(between(r, "a", "b"), {"WM_LBUTTONDOWN", "WM_LBUTTONUP"}),
              (std::vector<std::string>{"msg 1 WM_LBUTTONDOWN 0x1 0x280032", "msg 1 WM_LBUTTONUP 0x0 0x280032"}));
    EXPECT_EQ(onlyMessages(between(r, "b", "c"), {"WM_RBUTTONDOWN", "WM_RBUTTONUP"}),
              (std::vector<std::string>{"msg 1 WM_RBUTTONDOWN 0x2 0x280032", "msg 1 WM_RBUTTONUP 0x0 0x280032"}));
}

TEST(ScenarioRun, SettingsRoundTrip) {
    // Dragging the caption by (+50, +30) moves the window; the app writes its new place.
    ScenarioResult first = runApp(
        "file app.ini\n[APP]\nX=300\nY=200\nW=200\nH=150\nend\n"
        "drag left 400 210 450 240\n"
        "dump\n");
    expectRan(first);
    // The window starts at 300,200,500,350 and its caption covers y 204 to 221, so the press at
    // (400, 210) grabs it. Adding 50 and 30 to the edges gives 350,230,550,380.
    EXPECT_TRUE(first.firstLineStartingWith("window 1 ")->find(" outer=350,230,550,380 ") != std::string::npos)
        << first.out;
    std::optional<std::string> ini = first.configFile("app.ini");
    ASSERT_TRUE(ini);
    EXPECT_NE(ini->find("X=350\n"), std::string::npos) << *ini;
    EXPECT_NE(ini->find("Y=230\n"), std::string::npos) << *ini;
    // `dump` lists the settings file by name and then its contents, each line behind `| `.
    EXPECT_TRUE(first.hasLine("file app.ini"));
    EXPECT_TRUE(first.hasLine("| X=350"));

    // The next run starts from that file.
    ScenarioResult second = runApp("file app.ini\n" + *ini + "end\ndump\n");
    expectRan(second);
    EXPECT_TRUE(second.firstLineStartingWith("window 1 ")->find(" outer=350,230,550,380 ") != std::string::npos)
        << second.out;
}

// Takes one window through its states in a single run and dumps it after each change, so `w[0]` to
// `w[4]` follow the order of the steps.
TEST(ScenarioRun, ShowCommandsAndTitleBarButtons) {
    ScenarioResult r = runApp(kAppIni +
                              "dump\n"
                              "sys maximize\ndump\n"
                              "sys restore\ndump\n"
                              "sys minimize\ndump\n"
                              "sys restore\nresize 300 200\ndump\n");
    expectRan(r);
    std::vector<std::string> w = r.linesStartingWith("window 1 ");
    ASSERT_EQ(w.size(), 5u) << r.out;
    EXPECT_NE(w[0].find(" visible normal active outer=100,100,300,250 "), std::string::npos) << w[0];
    EXPECT_NE(w[1].find(" maximized "), std::string::npos) << w[1];
    // A maximized window fills the 1024x768 screen without side borders; only the caption's 18
    // rows are taken from the client area.
    EXPECT_EQ(scenario::Field(w[1], "client"), "0,18,1024,768") << w[1];
    EXPECT_NE(w[2].find(" normal active outer=100,100,300,250 "), std::string::npos) << w[2];
    EXPECT_NE(w[3].find(" minimized "), std::string::npos) << w[3];
    std::optional<std::string> icon = scenario::Field(w[3], "outer");
    ASSERT_TRUE(icon);
    EXPECT_EQ(scenario::Field(w[3], "client"), icon) << "an icon has no frame";
    // `resize` sets the outer size and keeps the top left corner: 100 + 300 = 400 and 100 + 200 =
    // 300. The client area loses 4 on the left, right and bottom, and 4 + 18 at the top.
    EXPECT_NE(w[4].find(" normal active outer=100,100,400,300 client=104,122,396,296"), std::string::npos) << w[4];

    // Show command 6 is SW_MINIMIZE, so the window is an icon from the start without a `sys` step.
    ScenarioResult minimized = runApp(kAppIni + "show 6\ndump\n");
    expectRan(minimized);
    EXPECT_NE(minimized.firstLineStartingWith("window 1 ")->find(" minimized "), std::string::npos) << minimized.out;
}

// With `lock` the program finds the instance lock taken, reports it and returns 0 without opening
// its window. `print waiting` comes out between the box and its answer, which shows that steps
// which need no window run while the box is up.
TEST(ScenarioRun, ASecondCopyShowsItsMessageBox) {
    ScenarioResult r = runApp(kAppIni + "lock\nprint waiting\nanswer messagebox IDOK\ndump\n");
    expectRan(r);
    std::vector<std::string> expected = {
        "beep 0",
        "messagebox owner=0 caption=\"Test App\" text=\"Test App already running\" flags=0x0010",
        "print waiting",
        "answered 1",
        "exit 0",
        "file app.ini",
    };
    int at = r.indexOf("beep 0");
    ASSERT_GE(at, 0) << r.out;
    // The slice ends after six lines or at the end of the output, whichever comes first, so short
    // output gives a failed comparison and not a read past the end.
    std::vector<std::string> got(r.lines.begin() + at, r.lines.begin() + std::min<std::size_t>(r.lines.size(), at + 6));
    EXPECT_EQ(got, expected) << r.out;
    // No window was created, so there are no messages to log.
    EXPECT_TRUE(r.linesStartingWith("msg ").empty());
}

// A lock file that cannot even be tried (here a directory stands at its
// name) is not another copy: the program says so on stderr and runs.
TEST(ScenarioRun, ALockThatCannotBeTriedIsToldAndTheProgramRunsAlone) {
    // The run directory has to be prepared before the driver starts, so this test makes the run
    // and starts the command itself instead of going through runApp.
    ScenarioResult r = scenario::NewRun();
    const std::string lock = r.dir + "/run/ravireda.lock";
    std::filesystem::create_directories(lock);
    const std::string text = std::filesystem::path(r.dir).parent_path().string() + "/scenario.txt";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the driver reads it.
    std::ofstream(text) << kAppIni << "dump\n";
    scenario::RunCommand(r, {scenario::TestAppExe(), text, "--out", r.dir});
    // Being unable to take the lock is not fatal: the exit code is still 0, and the window opens
    // without the message box of a second copy.
    expectRan(r);
    EXPECT_TRUE(r.linesStartingWith("messagebox ").empty()) << r.out;
    EXPECT_TRUE(r.firstLineStartingWith("window 1 ")) << r.out;
    EXPECT_NE(r.err.find("cannot take the instance lock " + std::filesystem::canonical(lock).string() + ": Is a directory"),
              std::string::npos)
        << r.err;
}

// The scenario must be a regular file that can be read: anything else is a
// usage error before anything runs, and a FIFO does not block the driver.
TEST(ScenarioRun, AScenarioPathThatIsNoReadableFileIsAUsageError) {
    ScenarioResult r = scenario::NewRun();
    const std::string base = std::filesystem::path(r.dir).parent_path().string();
    std::filesystem::create_directory(base + "/adir");
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would wait
    // forever. The timeout check below would catch that.
    ASSERT_EQ(mkfifo((base + "/fifo").c_str(), 0600), 0);
    for (const std::string name : {"adir", "fifo", "missing"}) {
        SCOPED_TRACE(name);
        // Each path gets a fresh run, so the check that the output directory was not created is
        // not affected by the cases before it. The outer `r` serves to find a place for the test's
        // own entries.
        ScenarioResult run = scenario::NewRun();
        scenario::RunCommand(run, {scenario::TestAppExe(), base + "/" + name, "--out", run.dir});
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(base + "/" + name + ": cannot read the scenario"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(std::filesystem::exists(run.dir));
    }
}

TEST(ScenarioRun, AnUnansweredMessageBoxIsAnErrorNotAHang) {
    struct Case {
        std::string steps;
        std::string message;
    } cases[] = {
        {"lock\nmove 5 5\n", "scenario.txt:9: unanswered message box (the next step is 'move')"},
        {"lock\n", "scenario.txt: unanswered message box (the scenario ended)"},
        {"key m\nkey m\n", "scenario.txt:9: unanswered message box (the next step is 'key')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        ScenarioResult r = runApp(kAppIni + c.steps);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The program is stopped inside its message box and does not return from WinMain, so there
        // is no exit line.
        EXPECT_TRUE(r.linesStartingWith("exit ").empty());
    }
}

// The app opens the box when it gets the key `m`, with window 1 as its owner. The flags 0x0021 are
// MB_OKCANCEL and MB_ICONQUESTION, so Cancel is an answer the box really offers; IDCANCEL is 2.
TEST(ScenarioRun, TheProgramsMessageBoxGetsTheAnswer) {
    ScenarioResult r = runApp(kAppIni + "key m\nanswer messagebox IDCANCEL\nprint done\n");
    expectRan(r);
    int box = r.indexOf("messagebox ");
    ASSERT_GE(box, 0) << r.out;
    EXPECT_EQ(r.lines[static_cast<std::size_t>(box)],
              "messagebox owner=1 caption=\"Test App\" text=\"Hello from the test app\" flags=0x0021");
    // The answer is printed directly after the box, with no other output in between. The app's own
    // `result 2` follows later, once the call has returned the value to it.
    EXPECT_EQ(r.indexOf("answered 2", box), box + 1);
    EXPECT_GT(r.indexOf("result 2", box), box);
}

// `end` stops the run although the program is still open, and this counts as success: the exit
// code is 0, the last line is `running`, and no exit line appears.
TEST(ScenarioRun, EndStopsARunningProgram) {
    ScenarioResult r = runApp(kAppIni + "print one\nend\nprint never\n");
    expectRan(r);
    EXPECT_TRUE(r.hasLine("print one"));
    EXPECT_FALSE(r.hasLine("print never"));
    EXPECT_EQ(r.lines.back(), "running");
    EXPECT_TRUE(r.linesStartingWith("exit ").empty());
}

// The first `stats` covers everything from the start, creation and first paint included. The
// second follows with nothing in between and must be all zeros, which shows that printing resets
// the counts. The third covers the resize from 200 to 250 wide.
TEST(ScenarioRun, StatsCountSinceTheLastStats) {
    ScenarioResult r = runApp(kAppIni + "stats\nstats\nresize 250 150\nstats\n");
    expectRan(r);
    std::vector<std::string> s = r.linesStartingWith("stats ");
    ASSERT_EQ(s.size(), 3u);
    EXPECT_NE(scenario::Field(s[0], "paints"), "0") << s[0];
    EXPECT_NE(scenario::Field(s[0], "pixels"), "0") << s[0];
    EXPECT_EQ(s[1], "stats paints=0 invalidations=0 pixels=0 gdi=0 dcs=0");
    EXPECT_NE(scenario::Field(s[2], "paints"), "0") << s[2];  // the wider window was repainted
    EXPECT_EQ(scenario::Field(s[2], "gdi"), "0");             // the app deletes its pens and brushes
    EXPECT_EQ(scenario::Field(s[2], "dcs"), "0");
}

TEST(ScenarioRun, AnAnswerWithNothingToAnswerIsAnError) {
    ScenarioResult r = runApp(kAppIni + "print x\nanswer menu 3\n");
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("scenario.txt:9: answer: no menu is showing"), std::string::npos) << r.err;
}

}  // namespace
