// The Windows build's main window under Wine behaves as a Windows user
// expects, both on openbox and on a Wine desktop of its own: the frame
// state is written after every toggle and kept across a restart, the left
// eye is open whenever the left button is up, a click however short starts
// no drag, a click into another program takes the focus, the maximized
// window is shown, painted and cheap, a place given across or down only
// is on the screen, and the minimized window's icon shows the moving eyes.
//
// On a Wine desktop the program's windows are drawn into the desktop's one
// X window: the tests find the window from its settings there, and read
// what happened from the settings file and the pixels.
#include <dirent.h>
#include <signal.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <thread>

#include "wine_desktop.h"
#include "xharness/eye_reading.h"
#include "xharness/proc_stats.h"

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kKeyReturn = 0xff0d;
constexpr std::uint32_t kKeyEscape = 0xff1b;

struct Desk {
    const char* name;
    bool wineDesktop;  // on a Wine desktop of the program's own, else on openbox
};
const Desk kDesks[] = {{"Openbox", false}, {"WineDesktop", true}};
void PrintTo(const Desk& d, std::ostream* os) { *os << d.name; }

constexpr int kDeskWidth = 800, kDeskHeight = 600;  // a Wine desktop's size

xh::Settings window(int x, int y, int w, int h, int type) {
    return {{"XPOS", std::to_string(x)},
            {"YPOS", std::to_string(y)},
            {"WIDTH", std::to_string(w)},
            {"HEIGHT", std::to_string(h)},
            {"TYPE", std::to_string(type)}};
}

// A value of the settings file read whole: the program's profile writes
// rewrite the file, and a read in between finds it short.
bool wholeNumber(const std::string& v) {
    return !v.empty() && v.find_first_not_of("-0123456789") == std::string::npos;
}

// The box of the pixels of `color` in `px`, in px's coordinates.
std::optional<xh::XRect> boxOf(const xh::Pixels& px, std::uint32_t color) {
    int left = px.width, top = px.height, right = -1, bottom = -1;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.at(x, y) == color) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    return xh::XRect{left, top, right - left + 1, bottom - top + 1};
}

// Nothing for a file that cannot be read: a process's file in /proc whose
// process ends while it is read throws ("No such process").
std::string readFile(const std::string& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

class WineWindowTest : public WineDesktopTest, public ::testing::WithParamInterface<Desk> {
protected:
    bool onWineDesktop() const { return GetParam().wineDesktop; }

    // Starts the program with these settings, on the desk of the test, and
    // waits for its eyes. False (with the failure noted) when they did not
    // show.
    bool launch(const xh::Settings& s) {
        writeSettings(s);
        if (onWineDesktop()) {
            if (!desktop_) {
                startProgramOnWineDesktop(kDeskWidth, kDeskHeight);
                desktop_ = waitForWineDesktop();
                if (!desktop_) {
                    // On a loaded machine Wine has been seen to show nothing
                    // and print nothing for a whole minute: once more, with
                    // a server of its own.
                    std::fprintf(stderr, "no Wine desktop after a minute: Wine started again\n");
                    endWine();
                    startProgramOnWineDesktop(kDeskWidth, kDeskHeight);
                    desktop_ = waitForWineDesktop();
                }
                if (!desktop_) {
                    ADD_FAILURE() << "no Wine desktop showed up";
                    return false;
                }
            } else {
                startWineProgram({RAVIREDA_EXE}, kDeskWidth, kDeskHeight);
            }
            const bool maximized = s.count("TYPE") && (std::stoi(s.at("TYPE")) & 4);
            auto place = [&] {
                if (maximized || !s.count("XPOS") || !s.count("YPOS"))
                    wineOuter_ = *desktop_;
                else
                    wineOuter_ = xh::XRect{desktop_->x + std::stoi(s.at("XPOS")),
                                           desktop_->y + std::stoi(s.at("YPOS")), std::stoi(s.at("WIDTH")),
                                           std::stoi(s.at("HEIGHT"))};
            };
            // The desktop's colour once the eyes show on it. (Wine 10
            // closes a desktop whose last program ended and opens it anew,
            // elsewhere on the screen: where it is, is looked up again.)
            if (!xh::XProbe::waitFor(
                    [&] {
                        if (auto now = waitForWineDesktop()) desktop_ = now;
                        place();
                        xh::Pixels px = x().grab(*wineOuter_);
                        return xh::readEye(px, 0).pupil > 0 && xh::readEye(px, 1).pupil > 0;
                    },
                    60s)) {
                ADD_FAILURE() << "the eyes were not painted on the Wine desktop";
                return false;
            }
            // (its bottom-left corner: a maximized window's caption is at the top)
            desktopColor_ = x().grab({desktop_->x + 1, desktop_->bottom() - 2, 1, 1}).at(0, 0);
        } else {
            startProgram();
            auto w = waitForWindow();
            if (!w) {
                ADD_FAILURE() << "no window of Ravireda showed up under Wine";
                return false;
            }
            w_ = *w;
        }
        const bool painted = xh::XProbe::waitFor(
            [&] {
                xh::Pixels px = client();
                return px.width > 0 && eyesOpen(px);
            },
            60s);
        if (!painted) ADD_FAILURE() << "the eyes were not painted";
        return painted;
    }

    xh::ChildProcess& startAgain() {
        return onWineDesktop() ? startWineProgram({RAVIREDA_EXE}, kDeskWidth, kDeskHeight) : startProgram();
    }

    // The window's rectangle on the X screen: on a Wine desktop the one
    // it was started in (a frame toggle keeps the outer rectangle).
    std::optional<xh::XRect> outer() {
        if (onWineDesktop()) return wineOuter_;
        return w_ ? x().geometry(w_) : std::nullopt;
    }
    std::uint32_t desktopColor() const { return onWineDesktop() ? desktopColor_ : wine::kDesktop; }

    // The client area's rectangle on the X screen: the box of the desktop's
    // pixels inside the window (its corners are see-through).
    std::optional<xh::XRect> clientRect() {
        auto o = outer();
        if (!o) return std::nullopt;
        auto box = boxOf(x().grab(*o), desktopColor());
        if (!box) return std::nullopt;
        return xh::XRect{o->x + box->x, o->y + box->y, box->width, box->height};
    }
    xh::Pixels client() {
        auto c = clientRect();
        return c ? x().grab(*c) : xh::Pixels{};
    }
    static bool eyesOpen(const xh::Pixels& px) {
        for (int eye = 0; eye < 2; ++eye) {
            xh::EyeReading r = xh::readEye(px, eye);
            if (r.eyeball == 0 || r.pupil == 0) return false;
        }
        return true;
    }
    // Frameless: the outer rectangle's top-left corner shows the desktop.
    bool framed() {
        auto o = outer();
        return o && x().grab({o->x + 2, o->y + 2, 1, 1}).at(0, 0) != desktopColor();
    }
    // A point on the left eye, whatever the frame.
    std::optional<xh::XPoint> onLeftEye() {
        auto c = clientRect();
        if (!c) return std::nullopt;
        return xh::XPoint{c->x + c->width / 4, c->y + c->height / 2};
    }
    // A point on the desk outside every window of the test.
    xh::XPoint onDesk(int dx, int dy) {
        return onWineDesktop() ? xh::XPoint{desktop_->x + dx, desktop_->y + dy} : xh::XPoint{dx, dy};
    }

    // Waits until the settings file holds `key` = `value`.
    bool settingBecomes(const std::string& key, const std::string& value, std::chrono::milliseconds t = 15s) {
        return xh::XProbe::waitFor(
            [&] {
                xh::Settings s = settings();
                return s.count(key) && s.at(key) == value;
            },
            t);
    }

    // The process of the program (a Wine process of the test's prefix that
    // runs ravireda.exe), found in /proc.
    std::optional<int> programProcess() {
        std::optional<int> found;
        DIR* proc = ::opendir("/proc");
        if (!proc) return found;
        const std::string ours = "WINEPREFIX=" + prefix();
        while (dirent* e = ::readdir(proc)) {
            const std::string pid = e->d_name;
            if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
            const std::string cmdline = readFile("/proc/" + pid + "/cmdline");
            if (cmdline.find("ravireda.exe") == std::string::npos || cmdline.find("explorer") != std::string::npos)
                continue;
            const std::string env = readFile("/proc/" + pid + "/environ");
            if (env.find(ours + '\0') != std::string::npos || env.find(ours + '\0') == env.size() - ours.size() - 1)
                found = std::stoi(pid);
        }
        ::closedir(proc);
        return found;
    }

    // The pixels of a small square just off the bottom-right of `at`, where
    // a menu opened at `at` shows.
    xh::Pixels besidePointer(xh::XPoint at) { return x().grab({at.x + 30, at.y + 30, 20, 20}); }
    // The same once they have held still for 300 ms: the pupils turned to
    // the pointer, or a menu was drawn whole (a loaded machine takes its
    // time over either, and the square is inside the eye).
    xh::Pixels stillBeside(xh::XPoint at) {
        xh::Pixels last = besidePointer(at);
        xh::XProbe::settles(
            [&] {
                xh::Pixels now = besidePointer(at);
                bool same = now.data == last.data;
                last = std::move(now);
                return same;
            },
            300ms, 10s);
        return last;
    }

    xcb_window_t w_ = 0;
    std::optional<xh::XRect> desktop_;
    std::uint32_t desktopColor_ = 0;
    std::optional<xh::XRect> wineOuter_;

    // Exit from the menu, and the program's process gone.
    bool exitFromTheMenu() {
        if (!openMenu()) return false;
        x().key('x');
        return xh::XProbe::waitFor([&] { return !programProcess(); }, 30s);
    }
    // Ends the program's process, as a task manager would.
    bool endProgram() {
        auto pid = programProcess();
        if (!pid) return false;
        ::kill(*pid, SIGKILL);
        return xh::XProbe::waitFor(
            [&] {
                if (programProcess()) return false;
                if (onWineDesktop()) return !eyesOpen(x().grab(*wineOuter_));
                for (xcb_window_t w : x().windowsNamed("Ravireda"))
                    if (x().viewable(w)) return false;
                return true;
            },
            30s);
    }
    // Opens the context menu on the left eye; false if it did not show.
    bool openMenu() {
        auto eye = onLeftEye();
        if (!eye) return false;
        x().moveTo(*eye);
        menuAt_ = *eye;
        const xh::Pixels before = stillBeside(*eye);
        x().click(3);
        return xh::XProbe::waitFor([&] { return besidePointer(*eye).data != before.data; }) &&
               stillBeside(*eye).data != before.data;
    }
    xh::XPoint menuAt_{};
};

TEST_P(WineWindowTest, TheFrameStateIsWrittenAfterEveryToggleAndKeptAcrossARestart) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(launch(window(150, 120, 220, 140, 2)));
    ASSERT_FALSE(framed());
    struct Toggle {
        const char* how;
        bool byMenu;
        const char* type;  // TYPE afterwards
    };
    for (Toggle t : {Toggle{"a double-click", false, "0"}, Toggle{"a double-click", false, "2"},
                     Toggle{"the menu's Clear", true, "0"}, Toggle{"the menu's Clear", true, "2"},
                     Toggle{"a double-click", false, "0"}}) {
        const bool wasFramed = framed();
        auto eye = onLeftEye();
        ASSERT_TRUE(eye);
        if (t.byMenu) {
            ASSERT_TRUE(openMenu()) << "no context menu";
            x().key('l');
        } else {
            x().moveTo(*eye);
            x().doubleClick(1);
        }
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return framed() != wasFramed; })) << t.how << " did not toggle the frame";
        EXPECT_TRUE(settingBecomes("TYPE", t.type))
            << "after " << t.how << " TYPE is " << settings()["TYPE"] << ", not " << t.type;
    }
    // Framed now: so it comes up again.
    ASSERT_TRUE(exitFromTheMenu()) << "Exit did not end the program";
    EXPECT_EQ(settings()["TYPE"], "0");
    startAgain();
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return programProcess().has_value(); }, 60s));
    if (!onWineDesktop()) {
        auto w = waitForWindow();
        ASSERT_TRUE(w);
        w_ = *w;
    }
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels px = client();
        return px.width > 0 && eyesOpen(px);
    }, 60s));
    EXPECT_TRUE(framed()) << "the next start is frameless";
}

TEST_P(WineWindowTest, TheLeftEyeIsOpenWhileTheButtonIsUp) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(launch(window(150, 120, 220, 140, 2)));
    auto leftEyeOpens = [&] {
        // The pointer moves a little, so that the eyes look again.
        auto eye = onLeftEye();
        if (eye) x().moveTo({eye->x + 150, eye->y + 120});
        return xh::XProbe::waitFor([&] {
            xh::Pixels px = client();
            return px.width > 0 && eyesOpen(px);
        });
    };
    struct Case {
        const char* after;
        std::function<bool()> act;  // false: it could not be done
    };
    const Case cases[] = {
        {"a double-click",
         [&] {
             auto eye = onLeftEye();
             const bool wasFramed = framed();
             x().moveTo(*eye);
             x().doubleClick(1);
             return xh::XProbe::waitFor([&] { return framed() != wasFramed; });
         }},
        {"a menu closed by a click on the other eye",
         [&] {
             if (!openMenu()) return false;
             const xh::Pixels open = besidePointer(menuAt_);
             auto c = clientRect();
             x().moveTo({c->x + c->width * 3 / 4, c->y + c->height / 4});
             x().click(1);
             return xh::XProbe::waitFor([&] { return besidePointer(menuAt_).data != open.data; });
         }},
        {"the About box, closed",
         [&] {
             auto eye = onLeftEye();
             x().moveTo(*eye);
             const xh::Pixels closed = besidePointer(*eye);
             if (!openMenu()) return false;
             const xh::Pixels open = besidePointer(menuAt_);
             x().key('a');
             if (!xh::XProbe::waitFor([&] { return besidePointer(menuAt_).data != open.data; })) return false;
             x().key(kKeyReturn);
             // Gone once what it covered shows again.
             return xh::XProbe::waitFor([&] { return besidePointer(menuAt_).data == closed.data; });
         }},
        {"a menu closed by a click on the desktop",
         [&] {
             if (!openMenu()) return false;
             const xh::Pixels open = besidePointer(menuAt_);
             x().moveTo(onDesk(kDeskWidth - 40, kDeskHeight - 40));
             x().click(1);
             return xh::XProbe::waitFor([&] { return besidePointer(menuAt_).data != open.data; });
         }},
    };
    // Each case with a program of its own, so that one case's leftovers do
    // not stand in the next one's way.
    bool first = true;
    for (const Case& c : cases) {
        if (!first) {
            ASSERT_TRUE(endProgram());
            ASSERT_TRUE(launch(window(150, 120, 220, 140, 2)));
        }
        first = false;
        ASSERT_TRUE(c.act()) << c.after << " could not be done";
        EXPECT_TRUE(leftEyeOpens()) << "the left eye is shut with the button up after " << c.after;
    }
}

TEST_P(WineWindowTest, TheMenuOpensAgainAfterItWasClosedElsewhere) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(launch(window(150, 120, 220, 140, 2)));
    struct Case {
        const char* closedBy;
        std::function<bool()> close;  // the menu open; false: it could not be closed
    };
    const Case cases[] = {
        {"a click on the desktop",
         [&] {
             const xh::Pixels open = besidePointer(menuAt_);
             x().moveTo(onDesk(kDeskWidth - 40, kDeskHeight - 40));
             x().click(1);
             return xh::XProbe::waitFor([&] { return besidePointer(menuAt_).data != open.data; });
         }},
        {"the About box",
         [&] {
             const xh::Pixels open = besidePointer(menuAt_);
             x().key('a');
             if (!xh::XProbe::waitFor([&] { return besidePointer(menuAt_).data != open.data; })) return false;
             x().key(kKeyReturn);
             return xh::XProbe::waitFor([&] {
                 xh::Pixels px = client();
                 return px.width > 0 && eyesOpen(px);
             });
         }},
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            ASSERT_TRUE(openMenu()) << "round " << round + 1 << ": no menu before " << c.closedBy;
            ASSERT_TRUE(c.close()) << "round " << round + 1 << ": the menu was not closed by " << c.closedBy;
        }
    ASSERT_TRUE(exitFromTheMenu()) << "no menu after the last close, or its Exit did not end the program";
}

TEST_P(WineWindowTest, AClickHoweverShortStartsNoDrag) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    for (const char* type : {"0", "2"}) {  // framed and frameless
        if (std::string(type) == "2") {
            ASSERT_TRUE(endProgram());
        }
        xh::Settings placed = window(150, 120, 220, 140, 0);
        placed["TYPE"] = type;
        ASSERT_TRUE(launch(placed));
        auto eye = onLeftEye();
        ASSERT_TRUE(eye);
        for (int attempt = 0; attempt < 5; ++attempt) {
            x().moveTo(*eye);
            // Pressed and released at once: both in one request to the server.
            for (std::uint8_t kind : {XCB_BUTTON_PRESS, XCB_BUTTON_RELEASE})
                xcb_test_fake_input(x().connection(), kind, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
            x().sync();
            x().moveTo({eye->x + 120, eye->y + 90});
            xh::Settings seen;
            EXPECT_TRUE(xh::XProbe::holdsFor(
                [&] {
                    seen = settings();
                    if (!wholeNumber(seen["XPOS"]) || !wholeNumber(seen["YPOS"])) return true;  // being written
                    return seen["XPOS"] == placed.at("XPOS") && seen["YPOS"] == placed.at("YPOS");
                },
                1500ms))
                << "TYPE " << type << ": click " << attempt + 1 << " left the window following the pointer (XPOS "
                << seen["XPOS"] << ", YPOS " << seen["YPOS"] << ", " << seen.size() << " keys)";
            if (HasFailure()) return;
        }
    }
}

// The move starts with the first motion of the held button: the window
// still goes the whole way the pointer went, that first step included.
TEST_P(WineWindowTest, ADragMovesTheWindowTheWholeWayThePointerWent) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    xh::Settings placed = window(150, 120, 220, 140, 0);
    placed["TYPE"] = "2";
    ASSERT_TRUE(launch(placed));
    auto eye = onLeftEye();
    ASSERT_TRUE(eye);
    x().moveTo(*eye);
    x().press(1);
    // The first step, taken at once: the move starts with it.
    xh::Settings seen;
    auto at = [&](int dx, int dy) {
        seen = settings();
        return seen["XPOS"] == std::to_string(150 + dx) && seen["YPOS"] == std::to_string(120 + dy);
    };
    x().moveTo({eye->x + 15, eye->y + 10}, 1);
    const bool firstStep = xh::XProbe::waitFor([&] { return at(15, 10); });
    EXPECT_TRUE(firstStep) << "after the first step the window is at " << seen["XPOS"] << ", " << seen["YPOS"];
    // The rest of the way: on a Wine desktop the move loop is Wine's, and
    // the window goes all of it. (Under openbox the window manager does the
    // move from the moment it takes the pointer, which the drag of
    // WineProgramTest follows.)
    if (onWineDesktop()) {
        for (int step = 2; step <= 8; ++step) x().moveTo({eye->x + 15 * step, eye->y + 10 * step}, 1);
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return at(120, 80); }))
            << "the window went to " << seen["XPOS"] << ", " << seen["YPOS"] << ", not 270, 200";
    }
    x().release(1);
    const int endX = onWineDesktop() ? 120 : 15, endY = onWineDesktop() ? 80 : 10;
    EXPECT_TRUE(xh::XProbe::holdsFor(
        [&] {
            const bool there = at(endX, endY);
            return there || !wholeNumber(seen["XPOS"]) || !wholeNumber(seen["YPOS"]);  // or being written
        },
        1s))
        << "after the release the window went on to " << seen["XPOS"] << ", " << seen["YPOS"];
}

TEST_P(WineWindowTest, AClickIntoAnotherProgramTakesTheFocus) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    // At the bottom right, where Notepad does not cover its caption.
    const int deskW = onWineDesktop() ? kDeskWidth : x().screenWidth();
    const int deskH = onWineDesktop() ? kDeskHeight : x().screenHeight();
    ASSERT_TRUE(launch(window(deskW - 270, deskH - 190, 260, 180, 0)));
    auto o = outer();
    ASSERT_TRUE(o);
    // The caption's colour tells whether the window is active (the colours
    // of the prepared prefix).
    constexpr std::uint32_t kActiveCaption = 0x3296FA, kInactiveCaption = 0x808080;
    auto caption = [&] { return x().grab({o->x + o->width / 2, o->y + 6, 1, 1}).at(0, 0); };
    x().moveTo(*onLeftEye());
    x().click(1);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return caption() == kActiveCaption; }))
        << "a click on the eyes did not activate them: the caption is " << std::hex << caption();
    // Another program, clicked.
    startWineProgram({"notepad"}, onWineDesktop() ? kDeskWidth : 0, kDeskHeight);
    xcb_window_t notepad = 0;
    xh::XPoint inNotepad = onDesk(60, 100);
    if (!onWineDesktop()) {
        ASSERT_TRUE(xh::XProbe::waitFor(
            [&] {
                for (xcb_window_t w : x().windowsNamed("Untitled - Notepad"))
                    if (x().viewable(w)) notepad = w;
                return notepad != 0;
            },
            60s))
            << "no Notepad";
        auto g = x().geometry(notepad);
        ASSERT_TRUE(g);
        inNotepad = {g->x + 60, g->y + 100};
        ASSERT_FALSE(o->contains(inNotepad));
    } else {
        // Notepad comes up at the desktop's top left, under the eyes' window.
        ASSERT_TRUE(xh::XProbe::waitFor([&] { return x().grab({inNotepad.x, inNotepad.y, 1, 1}).at(0, 0) != desktopColor(); }, 60s))
            << "no Notepad";
    }
    x().moveTo(inNotepad);
    x().click(1);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return caption() == kInactiveCaption; }))
        << "the eyes' caption still looks active after a click into Notepad";
    // And it stays so while the eyes repaint (a wink's repaint, say).
    x().press(1);
    x().release(1);
    EXPECT_TRUE(xh::XProbe::holdsFor([&] { return caption() == kInactiveCaption; }, 1500ms))
        << "the eyes took the activation back";
    if (notepad) {
        EXPECT_EQ(x().topLevelOf(x().focus()), x().topLevelOf(notepad)) << "Notepad has not the keyboard";
    }
}

TEST_P(WineWindowTest, MaximizedTheWindowIsShownPaintedAndCheap) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(launch(window(150, 120, 220, 140, 4)));
    auto c = clientRect();
    ASSERT_TRUE(c);
    const int screenW = onWineDesktop() ? kDeskWidth : x().screenWidth();
    EXPECT_GT(c->width, screenW * 9 / 10) << "not maximized: " << *c;
    auto pid = programProcess();
    ASSERT_TRUE(pid);
    x().moveTo(onDesk(20, 20));
    xh::ProcStats before = xh::procStats(*pid);
    auto start = std::chrono::steady_clock::now();
    // Shown and painted all the while (a window hidden and shown again at
    // each paint would be caught without its eyes now and then).
    int unpainted = 0;
    while (std::chrono::steady_clock::now() - start < 3s) {
        xh::Pixels px = client();
        if (px.width == 0 || !eyesOpen(px)) ++unpainted;
        std::this_thread::sleep_for(100ms);  // the period measured, not a wait for something
    }
    xh::ProcStats after = xh::procStats(*pid);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(before.ok && after.ok);
    double share = (after.cpuSeconds - before.cpuSeconds) / seconds;
    std::printf("maximized: %.2f %% of a core\n", share * 100);
    EXPECT_LT(share, 0.05) << "the maximized program used " << share * 100 << " % of a core";
    EXPECT_EQ(unpainted, 0) << "the maximized window was seen without its eyes";
}

TEST_P(WineWindowTest, APlaceGivenAcrossOrDownOnlyIsOnTheScreen) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    struct Case {
        const char* given;
        xh::Settings settings;
        const char* kept;  // the one given that the place keeps, if any
    };
    const Case cases[] = {
        {"XPOS only", {{"XPOS", "300"}, {"WIDTH", "200"}, {"HEIGHT", "100"}, {"TYPE", "2"}}, "XPOS"},
        {"YPOS only", {{"YPOS", "250"}, {"WIDTH", "200"}, {"HEIGHT", "100"}, {"TYPE", "2"}}, nullptr},  // the default place
    };
    const int screenW = onWineDesktop() ? kDeskWidth : x().screenWidth();
    const int screenH = onWineDesktop() ? kDeskHeight : x().screenHeight();
    for (const Case& c : cases) {
        writeSettings(c.settings);
        if (onWineDesktop() && !desktop_) {
            ASSERT_TRUE(launch(c.settings));
        } else {
            startAgain();
        }
        // The window's place, as the program writes it once it is placed.
        xh::Settings s;
        ASSERT_TRUE(xh::XProbe::waitFor(
            [&] {
                s = settings();
                return wholeNumber(s["XPOS"]) && wholeNumber(s["YPOS"]);
            },
            60s))
            << c.given << ": no place written";
        const int x0 = std::stoi(s["XPOS"]), y0 = std::stoi(s["YPOS"]);
        if (c.kept) {
            EXPECT_EQ(s[c.kept], c.settings.at(c.kept)) << c.given;
        }
        EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x0 + 200 <= screenW && y0 + 100 <= screenH)
            << c.given << ": the window is at " << x0 << "," << y0;
        if (!onWineDesktop()) {
            auto w = waitForWindow();
            ASSERT_TRUE(w);
            w_ = *w;
        }
        ASSERT_TRUE(xh::XProbe::waitFor([&] {
            if (onWineDesktop()) {
                // (Wine 10 opens the desktop anew for the next program.)
                if (auto now = waitForWineDesktop()) desktop_ = now;
                wineOuter_ = xh::XRect{desktop_->x + x0, desktop_->y + y0, 200, 100};
            }
            xh::Pixels px = client();
            return px.width > 0 && eyesOpen(px);
        }, 60s)) << c.given << ": no eyes at " << x0 << "," << y0;
        ASSERT_TRUE(exitFromTheMenu()) << c.given << ": Exit did not end the program";
    }
}

// The icon an X window carries (_NET_WM_ICON, the first picture Wine put
// there): width, height, then the pixels as ARGB.
struct WindowIcon {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;
    bool operator==(const WindowIcon&) const = default;
    // The pupils' pixels (the start colour, opaque) and their middle across.
    int pupilPixels() const {
        int n = 0;
        for (std::uint32_t p : argb) n += p == (0xFF000000u | xh::kPupil);
        return n;
    }
    double pupilsMiddleX() const {
        double sum = 0;
        int n = 0;
        for (int i = 0; i < static_cast<int>(argb.size()); ++i)
            if (argb[i] == (0xFF000000u | xh::kPupil)) {
                sum += i % width;
                ++n;
            }
        return n ? sum / n : -1;
    }
};

WindowIcon windowIcon(xh::XProbe& x, xcb_window_t w) {
    WindowIcon icon;
    xcb_get_property_cookie_t c =
        xcb_get_property(x.connection(), 0, w, x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 0, 1 << 16);
    xcb_get_property_reply_t* r = xcb_get_property_reply(x.connection(), c, nullptr);
    if (!r) return icon;
    const int n = xcb_get_property_value_length(r) / 4;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
    if (n >= 2 && static_cast<long>(v[0]) * v[1] + 2 <= n) {
        icon.width = static_cast<int>(v[0]);
        icon.height = static_cast<int>(v[1]);
        icon.argb.assign(v + 2, v + 2 + icon.width * icon.height);
    }
    std::free(r);
    return icon;
}

class WineMinimizedTest : public WineDesktopTest {};

TEST_F(WineMinimizedTest, TheTaskbarIconShowsTheEyesMovingAndStillWhileThePointerIs) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    writeSettings(window(400, 300, 200, 100, 3));  // minimized, frameless
    startProgram();
    xcb_window_t w = 0;
    WindowIcon icon;
    ASSERT_TRUE(xh::XProbe::waitFor(
        [&] {
            for (xcb_window_t c : x().windowsNamed("Ravireda")) {
                WindowIcon i = windowIcon(x(), c);
                if (i.pupilPixels() > 0) {
                    w = c;
                    icon = i;
                }
            }
            return w != 0;
        },
        60s))
        << "no window of the program's has an icon with the eyes";
    EXPECT_FALSE(x().viewable(w)) << "the window is not minimized";
    struct Look {
        const char* where;
        xh::XPoint pointer;
    };
    double lastMiddle = -1;
    for (Look l : {Look{"far left", {5, 350}}, Look{"far right", {1015, 350}}}) {
        x().moveTo(l.pointer);
        WindowIcon before = icon;
        ASSERT_TRUE(xh::XProbe::waitFor([&] {
            icon = windowIcon(x(), w);
            return icon.pupilPixels() > 0 && !(icon == before);
        })) << "the icon's eyes do not look " << l.where;
        // The pupils have moved on once the icon holds for a moment.
        xh::XProbe::settles(
            [&] {
                WindowIcon now = windowIcon(x(), w);
                bool same = now == icon;
                icon = now;
                return same;
            },
            600ms, 10s);
        if (lastMiddle >= 0) {
            EXPECT_GT(icon.pupilsMiddleX(), lastMiddle + 2) << "the pupils did not move right";
        }
        lastMiddle = icon.pupilsMiddleX();
    }
    // Still pointer, still icon.
    EXPECT_TRUE(xh::XProbe::holdsFor([&] { return windowIcon(x(), w) == icon; }, 1500ms))
        << "the icon changes while the pointer stands still";
}

// On a Wine desktop, which has no taskbar, a minimized window is a small
// caption at the desktop's bottom: the frameless eyes' shows them, moving,
// and a double-click on it brings the window back, painted.
TEST_F(WineMinimizedTest, OnAWineDesktopTheMinimizedCaptionShowsTheEyesAndRestores) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    writeSettings(window(100, 60, 200, 100, 3));  // minimized, frameless
    startProgramOnWineDesktop(600, 400);
    auto desktop = waitForWineDesktop();
    ASSERT_TRUE(desktop) << "no Wine desktop showed up";
    // The bottom strip of the desktop, where Wine puts the caption.
    const xh::XRect strip{desktop->x, desktop->bottom() - 40, desktop->width, 40};
    auto pupilsMiddleX = [&](int& pupils) {
        xh::Pixels px = x().grab(strip);
        long sum = 0;
        pupils = 0;
        for (int y = 0; y < px.height; ++y)
            for (int x = 0; x < px.width; ++x)
                if (px.at(x, y) == xh::kPupil) {
                    sum += x;
                    ++pupils;
                }
        return pupils ? static_cast<double>(sum) / pupils : -1.0;
    };
    double left = -1, right = -1;
    int pupils = 0;
    x().moveTo({desktop->x + 5, desktop->y + 100});
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return (left = pupilsMiddleX(pupils)) >= 0; }, 60s))
        << "no eyes in the minimized caption at the desktop's bottom";
    x().moveTo({desktop->right() - 5, desktop->y + 100});
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return (right = pupilsMiddleX(pupils)) > left; }))
        << "the caption's pupils did not move right";
    // The caption's place: the eyes' pixels in the strip.
    xh::Pixels px = x().grab(strip);
    auto eyes = boxOf(px, xh::kEyeball);
    ASSERT_TRUE(eyes);
    x().moveTo({strip.x + eyes->x + eyes->width + 20, strip.y + eyes->y + eyes->height / 2});
    x().doubleClick(1);
    const xh::XRect placed{desktop->x + 100, desktop->y + 60, 200, 100};
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        xh::Pixels w = x().grab(placed);
        xh::EyeReading l = xh::readEye(w, 0), r = xh::readEye(w, 1);
        return l.eyeball > 0 && r.eyeball > 0 && l.pupil > 0 && r.pupil > 0;
    })) << "a double-click on the caption did not bring the eyes back, painted";
}

// The prefix's screen DPI: Wine's LogPixels, wherever the prepared prefix
// keeps it.
bool setPrefixDpi(const std::string& prefix, int dpi) {
    char value[32];
    std::snprintf(value, sizeof value, "\"LogPixels\"=dword:%08x", dpi);
    int changed = 0;
    for (const char* file : {"/user.reg", "/system.reg"}) {
        std::string text = readFile(prefix + file);
        for (std::size_t at = text.find("\"LogPixels\"=dword:"); at != std::string::npos;
             at = text.find("\"LogPixels\"=dword:", at + 1)) {
            text.replace(at, std::strlen(value), value);
            ++changed;
        }
        std::ofstream(prefix + file, std::ios::binary | std::ios::trunc) << text;
    }
    return changed > 0;
}

struct Dpi {
    const char* name;
    int dpi;
};
void PrintTo(const Dpi& d, std::ostream* os) { *os << d.name; }

class WineDpiTest : public WineDesktopTest, public ::testing::WithParamInterface<Dpi> {};

TEST_P(WineDpiTest, TheDefaultSizeScalesWithTheScreensDpi) {
    startDesktop();
    if (IsSkipped()) return;
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(setPrefixDpi(prefix(), GetParam().dpi)) << "no LogPixels in the prefix";
    startProgram();  // no settings file: the default size
    xcb_window_t w = waitForEyes();
    ASSERT_NE(w, 0u);
    auto outer = x().geometry(w);
    ASSERT_TRUE(outer);
    // Wine's smallest window width, the default size's side, is 116 (Wine
    // 8) or 123 (Wine 10) at 96 DPI and grows with the DPI (with the
    // caption's metrics, not quite in proportion).
    const double scale = GetParam().dpi / 96.0;
    std::printf("%d DPI: the default window is %dx%d\n", GetParam().dpi, outer->width, outer->height);
    EXPECT_GE(outer->width, 116 * scale * 0.9) << "at " << GetParam().dpi << " DPI";
    EXPECT_LE(outer->width, 123 * scale * 1.1) << "at " << GetParam().dpi << " DPI";
    EXPECT_EQ(outer->height, outer->width);
}

// Wine 8 scales the metrics for every program alike; Windows stretches a
// program that does not declare itself aware of each monitor's DPI.
TEST(WindowsProgram, DeclaresItselfAwareOfEachMonitorsDpi) {
    const std::string exe = readFile(RAVIREDA_EXE);
    if (exe.empty()) GTEST_SKIP() << "no Windows program at " << RAVIREDA_EXE;
    EXPECT_NE(exe.find("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2"),
              std::string::npos)
        << "no per-monitor DPI awareness in the program's manifest";
    EXPECT_NE(exe.find(">true/pm</dpiAware>"), std::string::npos) << "no per-monitor DPI awareness for Windows 8.1";
}

INSTANTIATE_TEST_SUITE_P(Dpis, WineDpiTest, ::testing::Values(Dpi{"At100Percent", 96}, Dpi{"At150Percent", 144}, Dpi{"At200Percent", 192}),
                         [](const ::testing::TestParamInfo<Dpi>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Desks, WineWindowTest, ::testing::ValuesIn(kDesks),
                         [](const ::testing::TestParamInfo<Desk>& info) { return std::string(info.param.name); });
