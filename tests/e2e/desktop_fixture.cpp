#include "desktop_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "xharness/request_watch.h"

using namespace std::chrono_literals;

void DesktopTest::TearDown() {
    if (HasFailure() && x_ && x_->ok()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // A parameterized test has slashes in its name, which would read as directories in the
        // path: "A/B.C/Openbox" becomes "A_B.C_Openbox".
        for (char& c : name)
            if (c == '/') c = '_';
        std::string path = ::testing::TempDir() + "ravireda-e2e-" + name + ".ppm";
        if (x_->grab({0, 0, x_->screenWidth(), x_->screenHeight()}).savePpm(path))
            std::fprintf(stderr, "screenshot of the failure: %s\n", path.c_str());
        for (auto& r : runs_) std::fprintf(stderr, "--- ravireda output ---\n%s", r->output().c_str());
        if (session_) std::fprintf(stderr, "%s\n", session_->logs().c_str());
    }
    // The programs go first, then the probe, because both use the session's display.
    runs_.clear();
    x_.reset();
    session_.reset();
}

void DesktopTest::startSession(const xh::SessionOptions& options) {
    session_ = std::make_unique<xh::XSession>(options);
    // A failed ASSERT leaves only this function. Called from SetUp it makes googletest skip the
    // test body; a test calling it directly runs on unless it checks.
    ASSERT_TRUE(session_->error().empty()) << session_->error();
    x_ = std::make_unique<xh::XProbe>(session_->display());
    ASSERT_TRUE(x_->ok()) << "cannot connect to " << session_->display();
    dirs_ = xh::makeUserDirs(*session_);
}

xh::RaviredaRun& DesktopTest::startRavireda(const xh::Settings& settings, const xh::Environment& env) {
    if (!settings.empty()) xh::writeSettings(dirs_.settingsFile(), settings);
    // The vector holds pointers, so references returned earlier stay valid when it grows.
    runs_.push_back(std::make_unique<xh::RaviredaRun>(RAVIREDA_BINARY, *session_, dirs_, env));
    return *runs_.back();
}

xh::RaviredaRun& DesktopTest::startAnotherCopy() {
    runs_.push_back(std::make_unique<xh::RaviredaRun>(RAVIREDA_BINARY, *session_, dirs_));
    return *runs_.back();
}

xcb_window_t DesktopTest::waitForEyes(xh::RaviredaRun& run) {
    auto w = run.waitForWindow(*x_);
    if (!w) {
        ADD_FAILURE() << "no window of Ravireda showed up";
        return 0;
    }
    bool painted = xh::XProbe::waitFor([&] {
        xh::Pixels px = grabClient(*w);
        // Nothing to read yet, or the window starts beyond the left or top edge; try again until
        // the time is up.
        if (px.width == 0) return false;
        xh::EyeReading left = xh::readEye(px, 0), right = xh::readEye(px, 1);
        return left.eyeball > 0 && right.eyeball > 0 && left.pupil > 0 && right.pupil > 0;
    });
    EXPECT_TRUE(painted) << "the eyes were not painted";
    return *w;
}

bool DesktopTest::pressToDrag(xcb_window_t w) {
    // The watch must exist before the press, or the grab could happen unseen.
    xh::RequestWatch grabs(session_->display(), w, XCB_GRAB_POINTER);
    if (!grabs.error().empty()) {
        ADD_FAILURE() << grabs.error();
        return false;
    }
    x_->press(1);
    return xh::XProbe::waitFor([&] { return grabs.count() > 0; });
}

xh::XRect DesktopTest::clientArea(xcb_window_t w) { return x_->geometry(w).value_or(xh::XRect{}); }

xh::XRect DesktopTest::outerArea(xcb_window_t w) {
    xh::XRect c = clientArea(w);
    if (!session_->hasWindowManager()) return c;
    xcb_window_t top = x_->topLevelOf(w);
    const xh::WindowManager* wm = xh::windowManagerNamed(session_->options().manager);
    if (wm && wm->framesComposited) {
        // It keeps the extents on a window it no longer frames, and frames
        // exactly the windows that ask for it.
        xh::Extents e = x_->asksForDecorations(w) ? x_->frameExtents(w).value_or(xh::Extents{}) : xh::Extents{};
        return {c.x - e.left, c.y - e.top, c.width + e.left + e.right, c.height + e.top + e.bottom};
    }
    if (top == w || x_->geometry(top) == c) {
        // No frame window of the manager's (or one of the window's own size,
        // whose extents metacity leaves after it took the frame away); a
        // frame the manager draws as the window's X border (bspwm) counts
        // where the window's shape shows it, and the X border of a frame
        // window of the window's own size (evilwm's) counts.
        int b = top != w ? x_->borderWidth(top) : x_->borderShown(w) ? x_->borderWidth(w) : 0;
        return {c.x - b, c.y - b, c.width + 2 * b, c.height + 2 * b};
    }
    // Extents of nothing in a larger frame window (spectrwm's, whose border
    // is part of it) do not describe that frame.
    auto e = x_->frameExtents(w);
    if (e && (e->left || e->right || e->top || e->bottom))
        return {c.x - e->left, c.y - e->top, c.width + e->left + e->right, c.height + e->top + e->bottom};
    // A manager that tells no extents (i3, twm): its frame window, X border included.
    return x_->outerGeometry(top).value_or(c);
}

xh::Pixels DesktopTest::grabClient(xcb_window_t w) {
    xh::XRect c = clientArea(w);
    // Only what is on the screen can be read back.
    xh::XRect on{std::max(0, c.x), std::max(0, c.y), 0, 0};
    on.width = std::min(c.right(), x_->screenWidth()) - on.x;
    on.height = std::min(c.bottom(), x_->screenHeight()) - on.y;
    // Pixel (0, 0) of a non-empty result is the client area's own corner. On a screen 1024 wide, a
    // window at x = 900 of width 200 is cropped to 124, but one at x = -10 gives an empty result.
    if (c.width <= 0 || on.width <= 0 || on.height <= 0 || on.x != c.x || on.y != c.y) return {};
    return x_->grab(on);
}

// The text must match as the program writes it: an XPOS of -8 reads "65528".
bool DesktopTest::waitForSetting(const std::string& key, const std::string& value) {
    return xh::XProbe::waitFor([&] {
        auto s = settings();
        auto it = s.find(key);
        return it != s.end() && it->second == value;
    });
}

xh::Settings DesktopTest::settingsAfterTheStart() {
    xh::Settings last;
    bool settled = xh::XProbe::settles(
        [&] {
            xh::Settings now = settings();
            bool same = now == last && now.count("TYPE") > 0;
            last = now;
            return same;
        },
        std::chrono::milliseconds(500), std::chrono::milliseconds(20000));
    EXPECT_TRUE(settled) << "the settings file did not settle after the start";
    return last;
}

void EitherDesktopTest::SetUp() {
    xh::SessionOptions o;
    o.windowManager = GetParam();
    startSession(o);
}

std::string desktopName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Openbox" : "NoWindowManager";
}

// WinMain keeps x only if the window ends within the right and bottom edges; otherwise it passes
// CW_USEDEFAULT.
xh::Settings placed(int x, int y, int w, int h) {
    return {{"XPOS", std::to_string(x)}, {"YPOS", std::to_string(y)}, {"WIDTH", std::to_string(w)},
            {"HEIGHT", std::to_string(h)}};
}
