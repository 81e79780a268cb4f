// The eyes on the Wayland desktops of KDE Plasma and GNOME, through
// XWayland: the pupils follow the pointer over a native Wayland window and
// over the bare desktop (the X server alone knows the pointer only over X
// windows), a click on the desktop closes the menu, and the compositor's
// side of the pointer feed (KWin script, Shell extension) lives only as
// long as the program and serves it alone; the feed shows a bus monitor
// no position, comes back after each way it was lost (a stopped program,
// an unloaded script, a borrowed identity, a replaced binary), sends
// nothing while KDE's screen is locked, no faster than the screen
// refreshes, and leaves the shell asleep while the pointer is still; and a
// running program picks up the extension once the user enables it, or
// once the user agrees in its box that it enables it. Each
// test runs a headless
// compositor of its own; where one cannot run, the test is skipped and
// says why.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "xharness/eye_reading.h"
#include "xharness/proc_stats.h"
#include "xharness/ravireda_run.h"
#include "xharness/request_watch.h"
#include "xharness/wayland_session.h"
#include "xharness/x_probe.h"

using namespace std::chrono_literals;

namespace {

const char* const kScript = "ravireda-pointer";

// A table of places: over the native window and the bare desktop, each far
// from the one before, so that pupils left at the last place do not pass.
struct Place {
    const char* what;
    xh::XPoint at;
};
const Place kPlaces[] = {
    {"native window, top right", {1200, 80}},  {"desktop, bottom left", {40, 760}},
    {"native window, top left", {820, 60}},    {"desktop, top left", {40, 40}},
    {"native window, bottom right", {1220, 320}}, {"desktop, bottom", {600, 785}},
};

}  // namespace

class WaylandDesktopTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (HasFailure()) {
            for (auto& r : runs_) std::fprintf(stderr, "--- ravireda output ---\n%s", r->output().c_str());
            if (session_) std::fprintf(stderr, "%s\n", session_->logs().c_str());
        }
        runs_.clear();
        x_.reset();
        session_.reset();
    }

    // Starts the compositor and the native window; false (the test skipped
    // or failed) when there is none.
    bool startDesktop(xh::Compositor compositor, std::vector<std::string> extensions = {}, int scale = 1,
                      std::vector<std::string> installedOnly = {}, bool lockScreen = false) {
        session_ = std::make_unique<xh::WaylandSession>(
            xh::WaylandOptions{compositor, std::move(extensions), std::move(installedOnly), scale, lockScreen});
        if (!session_->skipReason().empty()) return false;
        x_ = std::make_unique<xh::XProbe>(session_->display());
        if (!x_->ok()) {
            ADD_FAILURE() << "cannot connect to XWayland at " << session_->display();
            return false;
        }
        std::string error;
        if (!session_->openNativeWindow(error)) {
            ADD_FAILURE() << error;
            return false;
        }
        dirs_ = xh::makeUserDirs(session_->dir());
        return true;
    }

    // Ravireda's eyes, 300 x 220, at `at` (framed unless told): by default
    // in the middle of the screen, left of the native window. `binary`: the
    // build's, unless another copy is to run.
    xh::RaviredaRun& startRavireda(xh::XPoint at = {480, 300}, bool framed = true,
                                   const std::string& binary = RAVIREDA_BINARY) {
        xh::writeSettings(dirs_.settingsFile(), {{"XPOS", std::to_string(at.x)},
                                                 {"YPOS", std::to_string(at.y)},
                                                 {"WIDTH", "300"},
                                                 {"HEIGHT", "220"},
                                                 {"TYPE", framed ? "0" : "2"}});
        xh::Environment env = session_->environment();
        for (const char* own : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME"}) env.erase(own);
        runs_.push_back(std::make_unique<xh::RaviredaRun>(binary, session_->display(), session_->dir(),
                                                          dirs_, env));
        return *runs_.back();
    }

    // The window of `run` once its eyes are painted, pupils included.
    xcb_window_t waitForEyes(xh::RaviredaRun& run) {
        auto w = run.waitForWindow(*x_, "Ravireda", 30s);
        if (!w) {
            ADD_FAILURE() << "no window of Ravireda showed up";
            return 0;
        }
        bool painted = xh::XProbe::waitFor([&] {
            xh::Pixels px = x_->grabWindow(*w);
            return px.width > 0 && xh::readEye(px, 0).pupil > 0 && xh::readEye(px, 1).pupil > 0;
        });
        EXPECT_TRUE(painted) << "the eyes were not painted";
        return *w;
    }

    // Both pupils look towards `target` (screen pixels).
    bool looksAt(xcb_window_t w, xh::XPoint target) {
        auto area = x_->geometry(w);
        xh::Pixels px = x_->grabWindow(w);
        if (!area || px.width == 0) return false;
        for (int eye : {0, 1}) {
            xh::EyeReading r = xh::readEye(px, eye);
            double cx = area->x + area->width * (eye == 0 ? 0.25 : 0.75), cy = area->y + area->height / 2.0;
            double vx = target.x - cx, vy = target.y - cy;
            double along = (r.dx * vx + r.dy * vy) / (std::hypot(r.dx, r.dy) * std::hypot(vx, vy) + 1e-9);
            if (r.pupil == 0 || std::hypot(r.dx, r.dy) < 3 || along < 0.8) return false;
        }
        return true;
    }

    // The pointer to `at`, and the pupils after it.
    bool followsTo(xcb_window_t w, xh::XPoint at) {
        if (!pointer().moveTo(at)) return false;
        return xh::XProbe::waitFor([&] { return looksAt(w, at); }, 20s);
    }

    // The toolkit's menus on the screen (a window as large as the screen is
    // the program's catcher of clicks outside them, no menu).
    std::vector<xh::XRect> menus() {
        std::vector<xh::XRect> out;
        for (const xh::XRect& r : x_->popups())
            if (r.width < xh::WaylandSession::kWidth || r.height < xh::WaylandSession::kHeight) out.push_back(r);
        return out;
    }

    // The box that tells of the extension (its window and place), once it shows.
    std::optional<std::pair<xcb_window_t, xh::XRect>> noticeBox();

    // Moves the pointer to `at` over one of the X windows and waits until
    // XWayland has it there too (it learns of it from the compositor only
    // once the window is on the screen and the pointer moves over it).
    bool pointOverX(xh::XPoint at) {
        int wiggle = 0;
        return xh::XProbe::waitFor([&] {
            pointer().moveTo({at.x + (++wiggle % 2), at.y});
            pointer().moveTo(at);
            return x_->pointer() == at;
        }, 10s);
    }

    // Right-clicks on the right eye and waits for the menu.
    std::optional<xh::XRect> openMenu(xcb_window_t w) {
        xh::XRect c = x_->geometry(w).value_or(xh::XRect{});
        if (!pointOverX({c.x + c.width * 3 / 4, c.y + c.height / 2})) return std::nullopt;
        pointer().click(3);
        std::optional<xh::XRect> menu;
        xh::XProbe::waitFor([&] {
            auto m = menus();
            if (m.size() == 1) menu = m[0];
            return menu.has_value();
        }, 10s);
        return menu;
    }

    // Drags the eyes by the top of the left eye by dx,dy in ten steps: the
    // press starts the move loop (its pointer grab), the eyes follow the
    // pointer, and stay there after the release. Empty when they did; else
    // what went wrong.
    std::string dragBy(xcb_window_t w, int dx, int dy) {
        // Where the window stays: a change of frame moves it a moment after
        // the frame shows (the manager puts the frame round it).
        xh::XRect before;
        xh::XProbe::waitFor([&] {
            before = x().geometry(w).value_or(xh::XRect{});
            return xh::XProbe::holdsFor([&] { return x().geometry(w) == before; }, 300ms);
        });
        if (!pointOverX({before.x + before.width / 4, before.y + before.height / 4}))
            return "XWayland did not have the pointer over the eyes";
        xh::RequestWatch grabs(session().display(), w, XCB_GRAB_POINTER);
        if (!grabs.error().empty()) return grabs.error();
        pointer().button(1, true);
        bool moving = xh::XProbe::waitFor([&] { return grabs.count() > 0; });
        for (int i = 0; moving && i < 10; ++i) pointer().moveBy(dx / 10, dy / 10);
        auto arrived = [&] {
            xh::XRect now = x().geometry(w).value_or(xh::XRect{});
            return now.x == before.x + dx && now.y == before.y + dy;
        };
        if (moving) xh::XProbe::waitFor(arrived);
        pointer().button(1, false);
        if (!moving) return "the press did not start a move";
        if (!xh::XProbe::waitFor(arrived)) {
            xh::XRect now = x().geometry(w).value_or(xh::XRect{});
            return "the drag by " + std::to_string(dx) + "," + std::to_string(dy) + " left the eyes at " +
                   std::to_string(now.x) + "," + std::to_string(now.y) + " from " + std::to_string(before.x) + "," +
                   std::to_string(before.y);
        }
        return {};
    }
    void dragBy60x40(xcb_window_t w) {
        std::string failed = dragBy(w, 60, 40);
        EXPECT_TRUE(failed.empty()) << failed;
    }

    bool scriptLoaded() {
        return session_->bus()
                   .call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.isScriptLoaded",
                         std::string("('") + kScript + "',)")
                   .value == "(true,)";
    }

    // The extensions that feed the pointer on `compositor`'s desktop.
    static std::vector<std::string> feedExtensions(xh::Compositor compositor) {
        if (compositor == xh::Compositor::GnomeShell) return {RAVI_SHELL_TEST_EXTENSION};
        return {};
    }

    // A bus monitor (dbus-monitor) on the session bus, once it listens;
    // what it prints goes to `log`.
    std::unique_ptr<xh::ChildProcess> startMonitor(const std::string& log) {
        auto monitor = std::make_unique<xh::ChildProcess>(
            std::vector<std::string>{"dbus-monitor", "--address", session_->busAddress()}, session_->environment(),
            log);
        bool listens = xh::XProbe::waitFor([&] { return readAll(log).find("NameAcquired") != std::string::npos; });
        EXPECT_TRUE(listens) << "dbus-monitor did not start: " << readAll(log);
        return listens ? std::move(monitor) : nullptr;
    }

    // Makes a call the monitor must print, and stops it once it has: all
    // that came before is in its log then.
    void stopMonitor(std::unique_ptr<xh::ChildProcess> monitor, const std::string& log) {
        session_->bus().call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.GetNameOwner",
                             "('org.freedesktop.DBus',)");
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return readAll(log).find("GetNameOwner") != std::string::npos; }));
        monitor->stop();
    }

    static std::string readAll(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static int countOf(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    xh::WaylandPointer& pointer() { return session_->pointer(); }
    xh::WaylandSession& session() { return *session_; }
    xh::XProbe& x() { return *x_; }

private:
    std::unique_ptr<xh::WaylandSession> session_;
    std::unique_ptr<xh::XProbe> x_;
    xh::UserDirs dirs_;
    std::vector<std::unique_ptr<xh::RaviredaRun>> runs_;
};

// A skip inside a helper would only leave the helper: the tests skip here.
#define START_DESKTOP(...)                                                                               \
    do {                                                                                                 \
        bool started_ = startDesktop(__VA_ARGS__);                                                       \
        if (!session().skipReason().empty())                                                             \
            GTEST_SKIP() << session().name() << " cannot run on this machine: " << session().skipReason(); \
        ASSERT_TRUE(started_);                                                                           \
    } while (0)

// ---- KDE Plasma -------------------------------------------------------------

// At scale 2 too: the compositor's pixels are then not the screen's.
class KWinScaleTest : public WaylandDesktopTest, public ::testing::WithParamInterface<int> {};

TEST_P(KWinScaleTest, PupilsFollowOverTheNativeWindowAndTheBareDesktop) {
    START_DESKTOP(xh::Compositor::KWin, {}, GetParam());
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    for (const Place& p : kPlaces)
        EXPECT_TRUE(followsTo(w, p.at)) << "the pupils do not look at " << p.what << " (" << p.at.x << "," << p.at.y
                                        << ")";
}

TEST_F(WaylandDesktopTest, KWinScriptIsReplacedAfterAKillAndGoesWithTheProgram) {
    START_DESKTOP(xh::Compositor::KWin);
    auto& killed = startRavireda();
    ASSERT_NE(waitForEyes(killed), 0u);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return scriptLoaded(); })) << "the program did not load its KWin script";
    // Killed, it cannot unload it: the next copy replaces it.
    ::kill(killed.pid(), SIGKILL);
    killed.process().wait(10s);
    EXPECT_TRUE(scriptLoaded());
    auto& next = startRavireda();
    xcb_window_t w = waitForEyes(next);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(followsTo(w, kPlaces[0].at)) << "after a killed copy the pupils do not follow";
    EXPECT_TRUE(followsTo(w, kPlaces[1].at)) << "after a killed copy the pupils do not follow";
    ::kill(next.pid(), SIGTERM);
    EXPECT_TRUE(next.process().wait(10s).has_value()) << "SIGTERM did not end the program";
    EXPECT_FALSE(scriptLoaded()) << "the KWin script stayed after a SIGTERM";

    // The menu's Exit: the last item.
    auto& exited = startRavireda();
    w = waitForEyes(exited);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return scriptLoaded(); }));
    auto menu = openMenu(w);
    ASSERT_TRUE(menu) << "no menu after a right click on the eyes";
    ASSERT_TRUE(pointOverX({menu->x + menu->width / 2, menu->bottom() - 8}));
    pointer().click(1);
    EXPECT_EQ(exited.process().wait(10s), std::optional<int>(0)) << "the menu's Exit did not end the program";
    EXPECT_FALSE(scriptLoaded()) << "the KWin script stayed after Exit";
}

INSTANTIATE_TEST_SUITE_P(Scales, KWinScaleTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

// ---- Both desktops ------------------------------------------------------------

class WaylandMenuTest : public WaylandDesktopTest, public ::testing::WithParamInterface<xh::Compositor> {};

TEST_P(WaylandMenuTest, AClickOnTheDesktopClosesTheMenu) {
    START_DESKTOP(GetParam(), feedExtensions(GetParam()));
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    for (xh::XPoint outside : {xh::XPoint{300, 700}, xh::XPoint{1000, 200}}) {
        auto menu = openMenu(w);
        ASSERT_TRUE(menu) << "no menu after a right click on the eyes";
        // Outside the menu XWayland sees the pointer too once the
        // compositor has the window that catches such clicks (a moment
        // after the menu shows).
        EXPECT_TRUE(pointOverX(outside)) << "nothing of ours under the pointer at " << outside.x << "," << outside.y;
        pointer().click(1);
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return menus().empty(); }, 20s))
            << "the menu stayed after a click at " << outside.x << "," << outside.y;
        // The click was the menu's; the program is back: the next motion moves the pupils.
        EXPECT_TRUE(followsTo(w, kPlaces[3].at)) << "the pupils do not follow after the menu closed";
        EXPECT_TRUE(followsTo(w, kPlaces[0].at)) << "the pupils do not follow after the menu closed";
    }
    // And the next press on the eyes is theirs: it drags them.
    dragBy60x40(w);
    EXPECT_TRUE(run.process().running());
}

// XWayland keeps a button held when the surface that took the press goes
// before the release (the compositor sends it there): no press of ours
// leaves button 1 held, whether it closed the menu (on the desktop, on the
// native window, on an X window: the eyes), toggled the frame with a
// double-click (both ways) or dragged the eyes.
TEST_P(WaylandMenuTest, NoPressLeavesXWaylandsButtonHeld) {
    std::vector<std::string> extensions;
    if (GetParam() == xh::Compositor::GnomeShell) extensions.push_back(RAVI_SHELL_TEST_EXTENSION);
    START_DESKTOP(GetParam(), extensions);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    auto released = [&](const char* after) {
        bool up = xh::XProbe::waitFor([&] { return !x().buttonHeld(1); }, 5s);
        EXPECT_TRUE(up) << "XWayland holds button 1 after " << after;
        return up;
    };
    xh::XRect c = x().geometry(w).value_or(xh::XRect{});
    struct Closing {
        const char* what;
        xh::XPoint at;
    };
    const Closing closings[] = {
        {"a click on the desktop closed the menu", {300, 700}},
        {"a click on the native window closed the menu", {1000, 200}},
        {"a click on the eyes closed the menu", {c.x + c.width / 4, c.y + c.height / 2}},
    };
    for (const Closing& closing : closings) {
        ASSERT_TRUE(openMenu(w)) << "no menu before: " << closing.what;
        EXPECT_TRUE(pointOverX(closing.at)) << closing.what;
        pointer().click(1);
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return menus().empty(); }, 5s)) << closing.what;
        released(closing.what);
    }
    // The frame off and on again, each with a double-click on the left eye.
    xh::XPoint eye{c.x + c.width / 4, c.y + c.height / 2};
    for (const char* toggle : {"a double-click took the frame away", "a double-click brought the frame back"}) {
        c = x().geometry(w).value_or(xh::XRect{});
        eye = {c.x + c.width / 4, c.y + c.height / 2};
        bool framed = x().asksForDecorations(w);
        ASSERT_TRUE(pointOverX(eye));
        pointer().click(1);
        pointer().click(1);
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return x().asksForDecorations(w) != framed; }, 5s))
            << "the frame did not change: " << toggle;
        released(toggle);
        ASSERT_TRUE(followsTo(w, kPlaces[1].at));
    }
    dragBy60x40(w);
    released("a drag");
    EXPECT_TRUE(run.process().running());
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandMenuTest,
                         ::testing::Values(xh::Compositor::KWin, xh::Compositor::GnomeShell),
                         [](const ::testing::TestParamInfo<xh::Compositor>& info) {
                             return info.param == xh::Compositor::KWin ? "KWin" : "GnomeShell";
                         });

// Everything a user does with the eyes, round after round on one desktop,
// each step after the others: the pupils follow over the native window and
// the bare desktop, the left eye winks while the button is held elsewhere
// (on GNOME over the bare desktop, which the extension tells; on KDE over
// another program's X window, since KWin tells no buttons), a menu opened
// and closed by a click on the desktop, a double-click that toggles the
// frame, a drag that moves the eyes (there and back in turn). After each
// step XWayland has button 1 up and both eyes are open. Every round is
// checked; 4 rounds and 8 menus by default, RAVI_WAYLAND_ROUNDS and
// RAVI_WAYLAND_MENUS ask for more (20 and 50 measure a release), and the
// count of whole rounds goes to stderr.
class WaylandRoundsTest : public WaylandDesktopTest, public ::testing::WithParamInterface<xh::Compositor> {
protected:
    static int fromEnvironment(const char* name, int fallback) {
        const char* v = std::getenv(name);
        int n = v ? std::atoi(v) : 0;
        return n > 0 ? n : fallback;
    }
};

TEST_P(WaylandRoundsTest, EveryStepWorksRoundAfterRound) {
    const bool gnome = GetParam() == xh::Compositor::GnomeShell;
    START_DESKTOP(GetParam(), feedExtensions(GetParam()));
    const int rounds = fromEnvironment("RAVI_WAYLAND_ROUNDS", 4);
    const int menusWanted = std::max(rounds, fromEnvironment("RAVI_WAYLAND_MENUS", 8));
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    const xh::XRect start = x().geometry(w).value_or(xh::XRect{});
    // On KDE the wink is over another program's window, clear of the eyes'
    // drags, the menu and the places below.
    const xh::XRect other{60, 500, 200, 140};
    if (!gnome) {
        ASSERT_TRUE(x().viewable(x().createBackdrop(other, 0x40a040, 0x206020)));
    }
    const xh::XPoint winkAt = gnome ? xh::XPoint{640, 760} : other.center();
    const xh::XPoint desktop{300, 720};

    int whole = 0, menusOpened = 0, menusTried = 0;
    std::string firstFailure;
    bool round_ok = true;
    int round = 0;
    auto check = [&](bool ok, const std::string& what) {
        if (ok) return true;
        std::string line = "round " + std::to_string(round) + ": " + what;
        ADD_FAILURE() << line;
        if (firstFailure.empty()) firstFailure = line;
        round_ok = false;
        return false;
    };
    // After a step: no button held on the X server, and the left eye open.
    auto settled = [&](const std::string& after) {
        check(xh::XProbe::waitFor([&] { return !x().buttonHeld(1); }, 5s), "XWayland holds button 1 after " + after);
        check(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(x().grabWindow(w)); }, 5s),
              "the left eye is shut with no button held, after " + after);
    };
    auto menuClosedOnTheDesktop = [&] {
        ++menusTried;
        if (!check(openMenu(w).has_value(), "no menu after a right click on the eyes")) return;
        ++menusOpened;
        check(pointOverX(desktop), "nothing of ours under the pointer on the desktop below the menu");
        pointer().click(1);
        check(xh::XProbe::waitFor([&] { return menus().empty(); }, 10s), "the menu stayed after a click on the desktop");
        settled("the menu closed by a click on the desktop");
    };

    for (round = 1; round <= rounds && run.process().running(); ++round) {
        round_ok = true;
        check(followsTo(w, kPlaces[0].at), "the pupils do not follow over the native window");
        check(followsTo(w, kPlaces[1].at), "the pupils do not follow over the desktop");

        if (gnome)
            check(followsTo(w, winkAt), "the pupils do not follow to the desktop");
        else
            check(pointOverX(winkAt), "XWayland does not have the pointer over the other X window");
        pointer().button(1, true);
        check(xh::XProbe::waitFor([&] { return xh::leftEyeWinks(x().grabWindow(w)); }, 10s),
              std::string("the left eye did not close while the button was held over ") +
                  (gnome ? "the desktop" : "another program's X window"));
        pointer().button(1, false);
        settled("a wink");

        menuClosedOnTheDesktop();

        xh::XRect c = x().geometry(w).value_or(xh::XRect{});
        bool framed = x().asksForDecorations(w);
        const std::string toggle = framed ? "a double-click that took the frame away" : "a double-click that brought the frame back";
        check(pointOverX({c.x + c.width / 4, c.y + c.height / 2}), "XWayland did not have the pointer over the eyes");
        pointer().click(1);
        pointer().click(1);
        check(xh::XProbe::waitFor([&] { return x().asksForDecorations(w) != framed; }, 5s),
              "the frame did not change after " + toggle);
        settled(toggle);
        // Towards where the eyes started, so that one drag gone wrong
        // leaves the next rounds their room.
        c = x().geometry(w).value_or(xh::XRect{});
        const int sign = c.y < start.y + 20 ? 1 : -1;
        std::string dragged = dragBy(w, 60 * sign, 40 * sign);
        check(dragged.empty(), dragged + " (right after " + toggle + ")");
        settled("a drag");
        if (round_ok) ++whole;
    }
    round = 0;
    while (menusTried < menusWanted && run.process().running()) menuClosedOnTheDesktop();
    std::fprintf(stderr, "%s %d: %d of %d rounds whole (first failure: %s); the menu opened on %d of %d right-clicks\n",
                 session().name().c_str(), session().majorVersion(), whole, rounds,
                 firstFailure.empty() ? "none" : firstFailure.c_str(), menusOpened, menusTried);
    EXPECT_TRUE(run.process().running());
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandRoundsTest,
                         ::testing::Values(xh::Compositor::KWin, xh::Compositor::GnomeShell),
                         [](const ::testing::TestParamInfo<xh::Compositor>& info) {
                             return info.param == xh::Compositor::KWin ? "KWin" : "GnomeShell";
                         });

// A click in a see-through part of the eyes over the native window: whether
// it reaches that window is the compositor's, by whether it takes the X
// window's shape (the eyes alone) for the input region of XWayland's
// surface; the click is never the eyes'. Measured, by compositor, major
// version and frame (docs/desktop.md has the table): KWin 5 keeps it from
// the window beneath, framed or not, and mutter 43 from a frameless one;
// KWin 6 passes it on, framed or not, and mutter 48 from a frameless one.
// (From a window mutter frames, 48 keeps it and 43 passes it only now and
// then: no case.)
struct GapCase {
    xh::Compositor compositor;
    bool framed;
};

bool gapClicksPassBeneath(const GapCase& c, int majorVersion) {
    if (c.compositor == xh::Compositor::KWin) return majorVersion >= 6;
    return !c.framed && majorVersion >= 48;
}

class WaylandGapTest : public WaylandDesktopTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(WaylandGapTest, AClickInASeeThroughGapGoesWhereTheCompositorSendsIt) {
    const GapCase& gc = GetParam();
    if (gc.compositor == xh::Compositor::KWin) START_DESKTOP(gc.compositor);
    else START_DESKTOP(gc.compositor, {RAVI_SHELL_TEST_EXTENSION});
    // Wholly over the native window (780,40, 460 x 300).
    auto& run = startRavireda({820, 70}, gc.framed);
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    xh::XRect c = x().geometry(w).value_or(xh::XRect{});
    // The eyes painted are not yet the eyes on the compositor's screen: a
    // click there before it has the window goes to the native window
    // whatever the case. It has it once the pointer over the left eye
    // leaves the native window.
    xh::XPoint eye{c.x + c.width / 4, c.y + c.height / 2};
    int wiggle = 0;
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        pointer().moveTo({eye.x + (++wiggle % 2), eye.y});
        return !session().nativeWindowHasPointer();
    }, 10s)) << "the compositor does not show the eyes over the native window";
    // The client's bottom-left corner, outside the left eye.
    xh::XPoint gap{c.x + 6, c.bottom() - 7};
    ASSERT_TRUE(pointer().moveTo(gap));
    session().nativeWindowPressed(1);
    pointer().click(1);
    int version = session().majorVersion();
    std::string what = session().name() + " " + std::to_string(version) + (gc.framed ? ", framed" : ", frameless");
    if (gapClicksPassBeneath(gc, version))
        EXPECT_TRUE(xh::XProbe::waitFor([&] { return session().nativeWindowPressed(1); }, 5s))
            << what << ": the click in the gap did not reach the native window";
    else
        EXPECT_TRUE(xh::XProbe::holdsFor([&] { return !session().nativeWindowPressed(1); }, 1500ms))
            << what << ": the click in the gap reached the native window";
    EXPECT_TRUE(run.process().running());
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandGapTest,
                         ::testing::Values(GapCase{xh::Compositor::KWin, true}, GapCase{xh::Compositor::KWin, false},
                                           GapCase{xh::Compositor::GnomeShell, false}),
                         [](const ::testing::TestParamInfo<GapCase>& info) {
                             return std::string(info.param.compositor == xh::Compositor::KWin ? "KWin" : "GnomeShell") +
                                    (info.param.framed ? "Framed" : "Frameless");
                         });

// ---- GNOME -------------------------------------------------------------------------

// At scale 2 too (the virtual monitor's pixels twice the desktop's).
class GnomeShellScaleTest : public WaylandDesktopTest, public ::testing::WithParamInterface<int> {};

TEST_P(GnomeShellScaleTest, PupilsFollowAndTheLeftEyeWinksOverTheNativeWindow) {
    START_DESKTOP(xh::Compositor::GnomeShell, {RAVI_SHELL_TEST_EXTENSION}, GetParam());
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    for (const Place& p : kPlaces)
        EXPECT_TRUE(followsTo(w, p.at)) << "the pupils do not look at " << p.what << " (" << p.at.x << "," << p.at.y
                                        << ")";
    ASSERT_TRUE(followsTo(w, {1000, 200}));
    session().nativeWindowPressed(1);
    pointer().button(1, true);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::leftEyeWinks(x().grabWindow(w)); }, 20s))
        << "the left eye did not close while the button was held over the native window";
    EXPECT_TRUE(session().nativeWindowPressed(1)) << "the press did not reach the native window";
    pointer().button(1, false);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return xh::bothEyesOpen(x().grabWindow(w)); }, 20s))
        << "the left eye did not open again";
}

INSTANTIATE_TEST_SUITE_P(Scales, GnomeShellScaleTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

TEST_F(WaylandDesktopTest, GnomeShellExtensionServesOnlyTheProgramAndOnlyWhileItRuns) {
    START_DESKTOP(xh::Compositor::GnomeShell, {RAVI_SHELL_TEST_EXTENSION});
    auto serving = [&] {
        return session().bus().call("org.ravireda.Pointer", "/org/ravireda/Pointer",
                                    "org.freedesktop.DBus.Properties.Get", "('org.ravireda.Pointer', 'Serving')");
    };
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return session().bus().hasOwner("org.ravireda.Pointer"); }))
        << "the extension is not on the bus";
    EXPECT_EQ(serving().value, "(<false>,)") << "the extension serves with no Ravireda running";
    // Another program asks: refused, and nothing starts.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
    xh::BusReply asked = session().bus().callWithFd("org.ravireda.Pointer", "/org/ravireda/Pointer",
                                                    "org.ravireda.Pointer.Subscribe", "(handle 0,)", pair[1]);
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(asked.ok);
    EXPECT_NE(asked.error.find("AccessDenied"), std::string::npos) << asked.error;
    EXPECT_EQ(serving().value, "(<false>,)");

    auto& run = startRavireda();
    ASSERT_NE(waitForEyes(run), 0u);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return serving().value == "(<true>,)"; })) << serving().value;
    // The shell disables its extensions while the screen is locked, and
    // enables them after: the program is served again.
    auto extensions = [&](const char* method) {
        return session().bus().call("org.gnome.Shell", "/org/gnome/Shell",
                                    std::string("org.gnome.Shell.Extensions.") + method, "('pointer@ravireda',)");
    };
    xh::BusReply disabled = extensions("DisableExtension");
    EXPECT_TRUE(disabled.ok) << disabled.error;
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return !session().bus().hasOwner("org.ravireda.Pointer"); }));
    EXPECT_TRUE(extensions("EnableExtension").ok);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return serving().value == "(<true>,)"; }))
        << "the program is not served again after the extension came back: " << serving().value;
    ::kill(run.pid(), SIGKILL);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return serving().value == "(<false>,)"; }))
        << "the extension still serves after the program was killed: " << serving().value;
}

TEST_F(WaylandDesktopTest, GnomeShellWithoutTheExtensionTheUserIsToldOnceWhatToRun) {
    START_DESKTOP(xh::Compositor::GnomeShell);
    const std::string command = "gnome-extensions enable pointer@ravireda";
    auto noticeShown = [&] {
        for (xcb_window_t n : x().windowsNamed("Ravireda on GNOME"))
            if (x().viewable(n)) return true;
        return false;
    };
    auto& first = startRavireda();
    ASSERT_NE(waitForEyes(first), 0u);
    EXPECT_TRUE(xh::XProbe::waitFor(noticeShown)) << "no box told of the extension at the first start";
    // A box transient for a window the shell does not manage (the
    // toolkit's client leader of a parentless dialog) has ended GNOME
    // Shell, and XWayland with it, as the program went.
    for (xcb_window_t n : x().windowsNamed("Ravireda on GNOME"))
        if (auto owner = x().transientFor(n)) {
            EXPECT_TRUE(x().viewable(*owner)) << "the box is transient for 0x" << std::hex << *owner
                                              << ", a window not on the screen";
        }
    EXPECT_NE(first.output().find(command), std::string::npos) << first.output();
    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(first.process().wait(10s).has_value());

    auto& second = startRavireda();
    xcb_window_t w = waitForEyes(second);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return second.output().find(command) != std::string::npos; }))
        << second.output();
    EXPECT_TRUE(xh::XProbe::holdsFor([&] { return !noticeShown(); }, 2s)) << "the box came again at the second start";

    // The About box (the menu's third item, above the separator and Exit)
    // says it too, in lines below its own: its template is 130 x 80 dialog
    // units, laid out at the same scale both ways, and the note makes it
    // taller than that by more than a line.
    auto menu = openMenu(w);
    ASSERT_TRUE(menu) << "no menu after a right click on the eyes";
    ASSERT_TRUE(pointOverX({menu->x + menu->width / 2, menu->bottom() - 36}));
    pointer().click(1);
    std::optional<xh::XRect> about;
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        for (xcb_window_t a : x().windowsNamed("About Ravireda"))
            if (x().viewable(a)) about = x().geometry(a);
        return about && about->height > about->width * 80 / 130 + 20;
    })) << "the About box does not say what to run: " << (about ? about->width : 0) << "x" << (about ? about->height : 0);
}

// ---- The feed's privacy, its recovery, its cost ------------------------------------

namespace {

// The numbers in the message arguments a bus monitor printed, in order.
std::vector<long long> monitoredNumbers(const std::string& log) {
    std::vector<long long> out;
    static const std::regex number(R"(^\s*(?:u?int(?:16|32|64)|double|byte)\s+(-?[0-9]+)(?:\.[0-9]*)?\s*$)");
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, number)) out.push_back(std::stoll(m[1]));
    }
    return out;
}

// The extension's test copy, serving `program` instead of the build's.
std::string extensionFor(const std::string& dir, const std::string& program) {
    namespace fs = std::filesystem;
    std::string copy = dir + "/extension-copy/" + fs::path(RAVI_SHELL_TEST_EXTENSION).filename().string();
    fs::create_directories(copy);
    fs::copy(RAVI_SHELL_TEST_EXTENSION, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ifstream in(copy + "/metadata.json");
    std::string meta((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    meta = std::regex_replace(meta, std::regex(R"("ravireda-program": "[^"]*")"),
                              "\"ravireda-program\": \"" + program + "\"");
    std::ofstream(copy + "/metadata.json") << meta;
    return copy;
}

}  // namespace

class WaylandFeedTest : public WaylandMenuTest {};

// Distinctive points over the native window and the bare desktop: a bus
// monitor that printed the feed would print these pairs.
TEST_P(WaylandFeedTest, ABusMonitorSeesNoPointerPosition) {
    START_DESKTOP(GetParam(), feedExtensions(GetParam()));
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    std::string log = session().dir() + "/monitor.log";
    auto monitor = startMonitor(log);
    ASSERT_TRUE(monitor);
    const xh::XPoint points[] = {{1117, 223}, {333, 717}, {1163, 311}, {57, 443}};
    for (xh::XPoint p : points) EXPECT_TRUE(followsTo(w, p)) << "the pupils do not look at " << p.x << "," << p.y;
    stopMonitor(std::move(monitor), log);
    std::vector<long long> numbers = monitoredNumbers(readAll(log));
    for (xh::XPoint p : points)
        for (std::size_t i = 0; i + 1 < numbers.size(); ++i)
            EXPECT_FALSE(numbers[i] == p.x && numbers[i + 1] == p.y)
                << "the bus monitor printed the pointer at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandFeedTest, ::testing::Values(xh::Compositor::KWin, xh::Compositor::GnomeShell),
                         [](const ::testing::TestParamInfo<xh::Compositor>& info) {
                             return info.param == xh::Compositor::KWin ? "KWin" : "GnomeShell";
                         });

// KWin gives up on a call after 25 s and never calls the script back for
// it; the script must still report afterwards. And a script unloaded by
// another program is loaded again.
TEST_F(WaylandDesktopTest, KWinScriptOutlivesAnUnansweredCallAndAnUnload) {
    START_DESKTOP(xh::Compositor::KWin);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(followsTo(w, kPlaces[0].at));
    ::kill(run.pid(), SIGSTOP);
    pointer().moveTo(kPlaces[1].at);
    // Longer than KWin waits for an answer.
    std::this_thread::sleep_for(27s);
    ::kill(run.pid(), SIGCONT);
    EXPECT_TRUE(followsTo(w, kPlaces[2].at)) << "the pupils do not follow after the program was stopped 27 s";
    EXPECT_TRUE(followsTo(w, kPlaces[3].at)) << "the pupils do not follow after the program was stopped 27 s";

    xh::BusReply unloaded = session().bus().call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.unloadScript",
                                                 std::string("('") + kScript + "',)");
    ASSERT_TRUE(unloaded.ok) << unloaded.error;
    EXPECT_TRUE(followsTo(w, kPlaces[4].at)) << "the pupils do not follow after the script was unloaded";
    EXPECT_TRUE(followsTo(w, kPlaces[5].at)) << "the pupils do not follow after the script was unloaded";
    EXPECT_TRUE(scriptLoaded());
}

// A same-user process that connects to the bus and then becomes the
// program (exec of the installed program, which the launcher would have
// started) passes the extension's look at /proc/PID/exe and is
// served; the program finds its socket closed and takes the subscription
// back.
TEST_F(WaylandDesktopTest, GnomeShellSubscriptionIsTakenBackFromABorrowedIdentity) {
    START_DESKTOP(xh::Compositor::GnomeShell, {RAVI_SHELL_TEST_EXTENSION});
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(followsTo(w, kPlaces[1].at));
    std::string log = session().dir() + "/borrowed.log";
    xh::ChildProcess borrowed({RAVI_BORROWED_IDENTITY, session().busAddress(), RAVIREDA_PROGRAM},
                              session().environment(), log);
    int step = 0;
    EXPECT_TRUE(xh::XProbe::waitFor([&] {
        pointer().moveBy(++step % 2 ? 3 : -3, 0);
        return readAll(log).find("served") != std::string::npos;
    }, 5s)) << "the borrowed identity was not served, so the test shows nothing: " << readAll(log);
    EXPECT_TRUE(followsTo(w, kPlaces[3].at)) << "the program did not take its subscription back";
    EXPECT_TRUE(followsTo(w, kPlaces[5].at)) << "the program did not take its subscription back";
    borrowed.stop();
}

// The program draws at most once a refresh interval (60 Hz here): the
// script calls no more often, however fast the pointer moves.
TEST_F(WaylandDesktopTest, KWinScriptCallsAtMostOnceARefreshInterval) {
    START_DESKTOP(xh::Compositor::KWin);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(followsTo(w, kPlaces[1].at));
    std::string log = session().dir() + "/monitor.log";
    auto monitor = startMonitor(log);
    ASSERT_TRUE(monitor);
    // 125 motions a second for two seconds, as a gaming mouse makes them.
    auto next = std::chrono::steady_clock::now();
    for (int i = 0; i < 250; ++i) {
        pointer().moveBy(i / 50 % 2 ? -3 : 3, 0);
        std::this_thread::sleep_until(next += 8ms);
    }
    // The last position arrives all the same.
    EXPECT_TRUE(followsTo(w, kPlaces[3].at));
    stopMonitor(std::move(monitor), log);
    int calls = countOf(readAll(log), "member=Moved");
    std::printf("the script's calls during 2 s of 125 motions a second: %d\n", calls);
    EXPECT_GE(calls, 20) << "the script hardly reported";
    // Two seconds at 60 Hz, and the move to the last place.
    EXPECT_LE(calls, 2 * 60 + 4);
}

// While KDE's screen is locked the script is gone: nothing is sent.
TEST_F(WaylandDesktopTest, KWinSendsNothingWhileTheScreenIsLocked) {
    START_DESKTOP(xh::Compositor::KWin, {}, 1, {}, true);
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(followsTo(w, kPlaces[1].at));
    ASSERT_TRUE(scriptLoaded());
    xh::BusReply locked = session().bus().call("org.freedesktop.ScreenSaver", "/ScreenSaver",
                                               "org.freedesktop.ScreenSaver.Lock");
    ASSERT_TRUE(locked.ok) << locked.error;
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        return session().bus().call("org.freedesktop.ScreenSaver", "/ScreenSaver",
                                    "org.freedesktop.ScreenSaver.GetActive").value == "(true,)";
    })) << "the screen did not lock";
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return !scriptLoaded(); }, 5s)) << "the script stayed while locked";
    std::string log = session().dir() + "/monitor.log";
    auto monitor = startMonitor(log);
    ASSERT_TRUE(monitor);
    for (int i = 0; i < 20; ++i) pointer().moveBy(i % 2 ? 7 : -5, 3);
    stopMonitor(std::move(monitor), log);
    EXPECT_EQ(readAll(log).find("member=Moved"), std::string::npos) << "reports went out while locked";
}

// A package upgrade replaces the installed program while it runs: the next
// subscription (after a locked screen) comes from "PATH (deleted)".
TEST_F(WaylandDesktopTest, GnomeShellServesTheProgramAgainAfterItWasReplacedOnDisk) {
    namespace fs = std::filesystem;
    std::string scratch = fs::temp_directory_path() / ("ravireda-replaced-" + std::to_string(::getpid()));
    fs::create_directories(scratch + "/bin");
    fs::create_directories(scratch + "/libexec/ravireda");
    // The launcher and the program it starts, as installed.
    std::string launcher = scratch + "/bin/ravireda", installed = scratch + "/libexec/ravireda/ravireda";
    fs::copy_file(RAVIREDA_BINARY, launcher, fs::copy_options::overwrite_existing);
    fs::copy_file(RAVIREDA_PROGRAM, installed, fs::copy_options::overwrite_existing);
    START_DESKTOP(xh::Compositor::GnomeShell, {extensionFor(scratch, installed)});
    auto& run = startRavireda({480, 300}, true, launcher);
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(followsTo(w, kPlaces[1].at));
    fs::copy_file(RAVIREDA_PROGRAM, installed + ".new", fs::copy_options::overwrite_existing);
    fs::rename(installed + ".new", installed);
    auto extensions = [&](const char* method) {
        return session().bus().call("org.gnome.Shell", "/org/gnome/Shell",
                                    std::string("org.gnome.Shell.Extensions.") + method, "('pointer@ravireda',)");
    };
    EXPECT_TRUE(extensions("DisableExtension").ok);
    EXPECT_TRUE(xh::XProbe::waitFor([&] { return !session().bus().hasOwner("org.ravireda.Pointer"); }));
    EXPECT_TRUE(extensions("EnableExtension").ok);
    EXPECT_TRUE(followsTo(w, kPlaces[3].at)) << "not served after the program was replaced on disk";
    EXPECT_TRUE(followsTo(w, kPlaces[5].at)) << "not served after the program was replaced on disk";
    ::kill(run.pid(), SIGTERM);
    run.process().wait(10s);
    fs::remove_all(scratch);
}

// While it serves the program, the extension costs the shell nothing with
// the pointer still: the shell's wake-ups are those with the extension off.
// Its main thread's (the extension runs there), in the quietest of a few
// spans: the shell has bursts of its own now and then.
TEST_F(WaylandDesktopTest, GnomeShellSleepsWhileThePointerIsStill) {
    START_DESKTOP(xh::Compositor::GnomeShell, {RAVI_SHELL_TEST_EXTENSION});
    auto quietest = [&] {
        long long least = -1;
        for (int i = 0; i < 5; ++i) {
            xh::ProcStats before = xh::procStats(session().compositorPid());
            std::this_thread::sleep_for(1500ms);
            xh::ProcStats after = xh::procStats(session().compositorPid());
            auto n = static_cast<long long>(after.mainSwitches - before.mainSwitches);
            least = least < 0 ? n : std::min(least, n);
        }
        return least;
    };
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(followsTo(w, {300, 700}));
    long long served = quietest();
    ASSERT_TRUE(session()
                    .bus()
                    .call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions.DisableExtension",
                          "('pointer@ravireda',)")
                    .ok);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return !session().bus().hasOwner("org.ravireda.Pointer"); }));
    long long off = quietest();
    std::printf("gnome-shell main thread's context switches in the quietest 1.5 s of a still pointer: %lld served, "
                "%lld with the extension off\n",
                served, off);
    // A poll at 60 Hz made about 100 more in 1.5 s.
    EXPECT_LE(served, off + 15);
}

// The extension installed before the shell started, but not enabled: the
// user is told to enable it with no need to restart, the box keeps off the
// eyes, and once the user enables it the running program follows.
// The box that tells of the extension, once it shows.
std::optional<std::pair<xcb_window_t, xh::XRect>> WaylandDesktopTest::noticeBox() {
    std::optional<std::pair<xcb_window_t, xh::XRect>> box;
    xh::XProbe::waitFor([&] {
        for (xcb_window_t n : x().windowsNamed("Ravireda on GNOME"))
            if (auto g = x().geometry(n); g && x().viewable(n)) box = std::make_pair(n, *g);
        return box.has_value();
    });
    return box;
}

TEST_F(WaylandDesktopTest, GnomeShellEnabledWhileTheProgramRunsIsPickedUp) {
    START_DESKTOP(xh::Compositor::GnomeShell, {}, 1, {RAVI_SHELL_TEST_EXTENSION});
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    std::optional<xh::XRect> box;
    if (auto shown = noticeBox()) box = shown->second;
    EXPECT_TRUE(box) << "no box told of the extension";
    xh::XRect eyes = x().geometry(w).value_or(xh::XRect{});
    if (box) {
        bool apart = box->x >= eyes.right() || box->right() <= eyes.x || box->y >= eyes.bottom() ||
                     box->bottom() <= eyes.y;
        EXPECT_TRUE(apart) << "the box at " << box->x << "," << box->y << " " << box->width << "x" << box->height
                           << " covers the eyes at " << eyes.x << "," << eyes.y << " " << eyes.width << "x"
                           << eyes.height;
    }
    EXPECT_NE(run.output().find("no need to restart"), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("log out"), std::string::npos) << run.output();
    xh::BusReply enabled = session().bus().call("org.gnome.Shell", "/org/gnome/Shell",
                                                "org.gnome.Shell.Extensions.EnableExtension", "('pointer@ravireda',)");
    ASSERT_TRUE(enabled.ok) << enabled.error;
    EXPECT_TRUE(followsTo(w, kPlaces[1].at)) << "the running program did not pick the extension up";
    EXPECT_TRUE(followsTo(w, kPlaces[3].at)) << "the running program did not pick the extension up";
}

// The box offers to enable the extension; the program asks the shell only
// once the user agreed.
TEST_F(WaylandDesktopTest, GnomeShellTheBoxEnablesTheExtensionWhenTheUserAgrees) {
    START_DESKTOP(xh::Compositor::GnomeShell, {}, 1, {RAVI_SHELL_TEST_EXTENSION});
    auto& run = startRavireda();
    xcb_window_t w = waitForEyes(run);
    ASSERT_NE(w, 0u);
    auto box = noticeBox();
    ASSERT_TRUE(box) << "no box told of the extension";
    auto enabled = [&] {
        xh::BusReply info = session().bus().call("org.gnome.Shell", "/org/gnome/Shell",
                                                 "org.gnome.Shell.Extensions.GetExtensionInfo", "('pointer@ravireda',)");
        return info.value.find("'state': <1.0>") != std::string::npos;
    };
    EXPECT_FALSE(enabled()) << "the program enabled the extension unasked";
    // A click on the box gives it the keyboard; Return presses its default button.
    const xh::XRect& r = box->second;
    ASSERT_TRUE(xh::XProbe::waitFor([&] {
        if (!pointOverX({r.x + r.width / 2, r.y + r.height / 2})) return false;
        pointer().click(1);
        return x().focus() == box->first;
    }, 20s)) << "the box did not take the keyboard";
    x().key(0xff0d);  // Return
    EXPECT_TRUE(xh::XProbe::waitFor(enabled, 10s)) << "the extension was not enabled";
    EXPECT_TRUE(followsTo(w, kPlaces[1].at)) << "the program did not pick the extension up";
    EXPECT_TRUE(followsTo(w, kPlaces[3].at)) << "the program did not pick the extension up";
    EXPECT_TRUE(x().windowsNamed("Ravireda on GNOME").empty() || !x().viewable(box->first)) << "the box stayed";
}
