// The eyes on the Wayland desktops of KDE Plasma and GNOME, through
// XWayland: the pupils follow the pointer over a native Wayland window and
// over the bare desktop (the X server alone knows the pointer only over X
// windows), a click on the desktop closes the menu, and the compositor's
// side of the pointer feed (KWin script, Shell extension) lives only as
// long as the program and serves it alone. Each test runs a headless
// compositor of its own; where one cannot run, the test is skipped and
// says why.
#include <gtest/gtest.h>

#include <signal.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "xharness/eye_reading.h"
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
    bool startDesktop(xh::Compositor compositor, std::vector<std::string> extensions = {}, int scale = 1) {
        session_ =
            std::make_unique<xh::WaylandSession>(xh::WaylandOptions{compositor, std::move(extensions), scale});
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
    // in the middle of the screen, left of the native window.
    xh::RaviredaRun& startRavireda(xh::XPoint at = {480, 300}, bool framed = true) {
        xh::writeSettings(dirs_.settingsFile(), {{"XPOS", std::to_string(at.x)},
                                                 {"YPOS", std::to_string(at.y)},
                                                 {"WIDTH", "300"},
                                                 {"HEIGHT", "220"},
                                                 {"TYPE", framed ? "0" : "2"}});
        xh::Environment env = session_->environment();
        for (const char* own : {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "HOME"}) env.erase(own);
        runs_.push_back(std::make_unique<xh::RaviredaRun>(RAVIREDA_BINARY, session_->display(), session_->dir(),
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

    bool scriptLoaded() {
        return session_->bus()
                   .call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.isScriptLoaded",
                         std::string("('") + kScript + "',)")
                   .value == "(true,)";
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
    std::vector<std::string> extensions;
    if (GetParam() == xh::Compositor::GnomeShell) extensions.push_back(RAVI_SHELL_TEST_EXTENSION);
    START_DESKTOP(GetParam(), extensions);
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
    xh::XRect before = x().geometry(w).value_or(xh::XRect{});
    xh::XPoint grip{before.x + before.width / 4, before.y + before.height / 4};
    ASSERT_TRUE(pointOverX(grip));
    xh::RequestWatch grabs(session().display(), w, XCB_GRAB_POINTER);
    ASSERT_TRUE(grabs.error().empty()) << grabs.error();
    pointer().button(1, true);
    ASSERT_TRUE(xh::XProbe::waitFor([&] { return grabs.count() > 0; })) << "the press did not start a move";
    for (int i = 0; i < 10; ++i) pointer().moveBy(6, 4);
    auto arrived = [&] {
        xh::XRect now = x().geometry(w).value_or(xh::XRect{});
        return now.x == before.x + 60 && now.y == before.y + 40;
    };
    xh::XProbe::waitFor(arrived);
    pointer().button(1, false);
    EXPECT_TRUE(xh::XProbe::waitFor(arrived)) << "the drag did not move the eyes by 60,40";
    EXPECT_TRUE(run.process().running());
}

INSTANTIATE_TEST_SUITE_P(Desktops, WaylandMenuTest,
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

TEST_F(WaylandDesktopTest, GnomeShellPupilsFollowAndTheLeftEyeWinksOverTheNativeWindow) {
    START_DESKTOP(xh::Compositor::GnomeShell, {RAVI_SHELL_TEST_EXTENSION});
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
    xh::BusReply asked = session().bus().call("org.ravireda.Pointer", "/org/ravireda/Pointer",
                                              "org.ravireda.Pointer.Subscribe");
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
