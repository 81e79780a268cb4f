/*
 * Runs the Windows program under Wine on a private X server for one test and reads its behaviour
 * back from window geometry and screen pixels. startDesktop builds the chain in order: find Wine,
 * open the X session, connect the probe, paint the root window, copy the prefix. The launchers and
 * window helpers use what it sets up, so they need it to have succeeded. The readers build on one
 * another: clientArea finds the see-through box, grabClient copies it, and settledClient and
 * waitForEyes poll that. TearDown saves the evidence of a failure, then ends Wine before the X
 * server goes.
 */
#include "wine_desktop.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "xharness/eye_reading.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace wine {

std::optional<Wine> findWine() {
    // The order of the names decides, not that of PATH: every folder is searched for wine64 before
    // wine is tried.
    auto found = [](std::initializer_list<const char*> names) -> std::string {
        for (const char* n : names) {
            std::string name = n;
            if (name.find('/') != std::string::npos) {
                if (::access(name.c_str(), X_OK) == 0) return name;
                continue;
            }
            const char* path = std::getenv("PATH");
            std::string dirs = path ? path : "/usr/bin:/bin";
            // Walks the colon-separated folders: "/a:/b" (size 5) gives "/a" from start 0 and "/b"
            // from start 3, then start is 6 and the loop ends.
            for (std::size_t start = 0; start <= dirs.size();) {
                std::size_t end = dirs.find(':', start);
                if (end == std::string::npos) end = dirs.size();
                std::string candidate = dirs.substr(start, end - start) + "/" + name;
                if (::access(candidate.c_str(), X_OK) == 0) return candidate;
                start = end + 1;
            }
        }
        return {};
    };
    // Debian keeps the 64-bit loader out of PATH.
    Wine w{found({"/usr/lib/wine/wine64", "wine64", "wine"}), found({"/usr/lib/wine/wineserver", "wineserver"})};
    if (w.loader.empty() || w.server.empty()) return std::nullopt;
    return w;
}

xh::Environment wineEnvironment(const std::string& prefix, const std::string& display, const std::string& home) {
    // WINEDEBUG is -all, which silences Wine's debug channels, unless RAVI_WINEDEBUG is set in the
    // environment of the tests themselves.
    return {{"WINEPREFIX", prefix},
            {"DISPLAY", display},
            {"HOME", home},
            {"WINEDEBUG", std::getenv("RAVI_WINEDEBUG") ? std::getenv("RAVI_WINEDEBUG") : "-all"},
            // No installers of .NET and HTML support, no menu entries on
            // the user's desktop.
            {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
            {"WAYLAND_DISPLAY", ""},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-session-bus"}};
}

}  // namespace wine

namespace {

// A copy of the prepared prefix that costs next to nothing: the files are
// hard links, except the registry, which Wine writes in place.
bool copyPrefix(const fs::path& from, const fs::path& to, std::string& why) {
    std::error_code ec;
    fs::create_directories(to, ec);
    for (auto it = fs::recursive_directory_iterator(from, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // An entry <from>/drive_c/windows becomes <to>/drive_c/windows. The iterator gives a
        // folder before its contents, so the target's parent is there already.
        fs::path target = to / it->path().lexically_relative(from);
        // Asked before is_directory, which follows links: a link to a folder would otherwise
        // become an empty real folder, as the iterator does not descend into links.
        if (it->is_symlink()) {
            fs::copy_symlink(it->path(), target, ec);
        } else if (it->is_directory()) {
            fs::create_directories(target, ec);
        } else if (it->path().extension() == ".reg") {
            // With a hard link, a registry write in one test (setPrefixDpi rewrites user.reg and
            // system.reg) would change the template and the other copies too.
            fs::copy_file(it->path(), target, ec);
        } else {
            fs::create_hard_link(it->path(), target, ec);
            // Hard links fail across file systems, for one. This call sets ec anew, so a copy that
            // works clears the link's error.
            if (ec) fs::copy_file(it->path(), target, ec);
        }
        if (ec) {
            why = "cannot copy " + it->path().string() + ": " + ec.message();
            return false;
        }
    }
    // ec is set here only when the iterator could not open the folder or advance; errors of single
    // entries have returned above.
    if (ec) why = "cannot read " + from.string() + ": " + ec.message();
    return !ec;
}

}  // namespace

void WineDesktopTest::SetUp() {}

// GTEST_SKIP and the ASSERT macros leave only this function, so the caller must check IsSkipped
// and HasFatalFailure before going on. After an early return session_, x_ or prefix_ may still be
// unset.
void WineDesktopTest::startDesktop(int width, int height) {
    wine_ = wine::findWine();
    if (!wine_) GTEST_SKIP() << "no Wine on this machine (wine64 and wineserver): the Windows build is not run";
    if (::access(RAVIREDA_EXE, R_OK) != 0)
        GTEST_SKIP() << "no Windows program at " << RAVIREDA_EXE << " (no MinGW-w64 toolchain)";
    if (!fs::exists(fs::path(WINE_PREFIX_TEMPLATE) / "system.reg"))
        GTEST_SKIP() << "the Wine prefix " << WINE_PREFIX_TEMPLATE << " was not prepared (test WinePrefix.Prepare)";
    xh::SessionOptions o;
    o.width = width;
    o.height = height;
    session_ = std::make_unique<xh::XSession>(o);
    ASSERT_TRUE(session_->error().empty()) << session_->error();
    x_ = std::make_unique<xh::XProbe>(session_->display());
    ASSERT_TRUE(x_->ok()) << "cannot connect to " << session_->display();
    paintDesktop();
    // Set before the copy is made, so that TearDown runs endWine on this prefix even after a
    // failed copy.
    prefix_ = session_->dir() + "/prefix";
    std::string why;
    ASSERT_TRUE(copyPrefix(WINE_PREFIX_TEMPLATE, prefix_, why)) << why;
}

void WineDesktopTest::paintDesktop() {
    xcb_connection_t* c = x_->connection();
    std::uint32_t pixel = wine::kDesktop;
    xcb_change_window_attributes(c, x_->root(), XCB_CW_BACK_PIXEL, &pixel);
    // A new background does not repaint what is already on the screen; the clear does. Width and
    // height 0 mean up to the window's far edges.
    xcb_clear_area(c, 0, x_->root(), 0, 0, 0, 0);
    x_->sync();
}

void WineDesktopTest::TearDown() {
    if (HasFailure() && x_ && x_->ok()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        // Names of parameterized tests hold slashes, which would be read as folders:
        // "Desks/WineWindowTest" becomes "Desks_WineWindowTest".
        for (char& ch : name)
            if (ch == '/') ch = '_';
        std::string path = ::testing::TempDir() + "ravireda-wine-" + name + ".ppm";
        if (x_->grab({0, 0, x_->screenWidth(), x_->screenHeight()}).savePpm(path))
            std::fprintf(stderr, "screenshot of the failure: %s\n", path.c_str());
        if (session_) std::fprintf(stderr, "%s\n", session_->logs().c_str());
        // The programs' logs (with RAVI_WINEDEBUG, Wine's trace) outlive the
        // test's scratch folder.
        for (std::size_t i = 1; session_ && i <= programs_.size(); ++i) {
            std::error_code ec;
            const std::string log = "program-" + std::to_string(i) + ".log";
            fs::copy_file(session_->dir() + "/" + log, ::testing::TempDir() + "ravireda-wine-" + name + "-" + log,
                          fs::copy_options::overwrite_existing, ec);
        }
    }
    // Must come before the resets: the kill command needs the session's display and writes its log
    // into the session's folder.
    endWine();
    programs_.clear();
    x_.reset();
    session_.reset();
}

// Also called in the middle of a test to start Wine afresh. programs_ stays as it is, so the log
// numbers go on and references from start remain valid.
void WineDesktopTest::endWine() {
    if (!wine_ || prefix_.empty() || !session_) return;
    // Every process of the prefix, the program's included, ends with its
    // server.
    xh::ChildProcess kill({wine_->server, "-k"}, wine::wineEnvironment(prefix_, session_->display(), session_->dir()),
                          session_->dir() + "/wineserver-kill.log");
    kill.wait(10s);
}

std::string WineDesktopTest::settingsFile() const {
    // Wine names the user's folder after the user; the only one besides
    // Public.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(prefix_ + "/drive_c/users", ec))
        if (entry.is_directory() && entry.path().filename() != "Public" && !entry.is_symlink())
            return (entry.path() / "AppData/Roaming/ravireda.ini").string();
    // Reached when the users folder cannot be read or holds no such user.
    return prefix_ + "/drive_c/users/missing/AppData/Roaming/ravireda.ini";
}

std::string WineDesktopTest::windowsDirectoryFile() const { return prefix_ + "/drive_c/windows/ravireda.ini"; }

void WineDesktopTest::writeSettings(const xh::Settings& keys) {
    fs::path file = settingsFile();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    xh::writeSettings(file.string(), keys);
}

xh::ChildProcess& WineDesktopTest::start(const std::vector<std::string>& wineArguments) {
    std::vector<std::string> argv{wine_->loader};
    argv.insert(argv.end(), wineArguments.begin(), wineArguments.end());
    // Held by pointer, so a reference returned earlier survives the vector's growth, until
    // TearDown clears it. The first program logs to program-1.log, the numbering TearDown counts
    // on.
    programs_.push_back(std::make_unique<xh::ChildProcess>(
        argv, wine::wineEnvironment(prefix_, session_->display(), session_->dir()),
        session_->dir() + "/program-" + std::to_string(programs_.size() + 1) + ".log"));
    return *programs_.back();
}

xh::ChildProcess& WineDesktopTest::startProgram() { return start({RAVIREDA_EXE}); }

xh::ChildProcess& WineDesktopTest::startProgramOnWineDesktop(int width, int height) {
    // 500 by 350 gives "/desktop=eyes,500x350". The name eyes is part of the window title that
    // waitForWineDesktop looks for.
    return start({"explorer", "/desktop=eyes," + std::to_string(width) + "x" + std::to_string(height), RAVIREDA_EXE});
}

xh::ChildProcess& WineDesktopTest::startWineProgram(const std::vector<std::string>& arguments, int desktopWidth,
                                                    int desktopHeight) {
    std::vector<std::string> argv;
    // Without a width the program is started directly and the height is ignored.
    if (desktopWidth > 0)
        argv = {"explorer", "/desktop=eyes," + std::to_string(desktopWidth) + "x" + std::to_string(desktopHeight)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return start(argv);
}

std::optional<xh::XRect> WineDesktopTest::waitForWineDesktop() {
    std::optional<xh::XRect> found;
    xh::XProbe::waitFor(
        [&] {
            // Wine 8 titles it "eyes - Wine desktop", Wine 10 "eyes - Wine Desktop".
            for (const char* title : {"eyes - Wine desktop", "eyes - Wine Desktop"})
                for (xcb_window_t w : x_->windowsNamed(title))
                    if (x_->viewable(w)) found = x_->geometry(w);
            return found.has_value();
        },
        60s);
    return found;
}

std::optional<xcb_window_t> WineDesktopTest::waitForWindow() {
    std::optional<xcb_window_t> found;
    // Wine's first start in a prefix takes a while on a loaded machine.
    xh::XProbe::waitFor(
        [&] {
            // A later match replaces an earlier one. The program's message box carries the same
            // title, so call this while only the main window shows.
            for (xcb_window_t w : x_->windowsNamed("Ravireda"))
                if (x_->viewable(w)) found = w;
            return found.has_value();
        },
        60s);
    return found;
}

std::optional<xh::XRect> WineDesktopTest::clientArea(xcb_window_t w) {
    auto g = x_->geometry(w);
    if (!g || g->width <= 0 || g->height <= 0) return std::nullopt;
    // Only the part on the screen is grabbed: a window from x 900 with its right edge at 1100 is
    // cut to 1024 - 900 = 124 columns on a 1024 wide screen.
    xh::XRect on{std::max(0, g->x), std::max(0, g->y), 0, 0};
    on.width = std::min(g->right(), x_->screenWidth()) - on.x;
    on.height = std::min(g->bottom(), x_->screenHeight()) - on.y;
    if (on.width <= 0 || on.height <= 0) return std::nullopt;
    xh::Pixels px = x_->grab(on);
    // The box starts inside out, so the first desktop pixel sets all four sides; right stays -1
    // when there is none.
    int left = px.width, top = px.height, right = -1, bottom = -1;
    for (int y = 0; y < px.height; ++y)
        for (int x = 0; x < px.width; ++x)
            if (px.at(x, y) == wine::kDesktop) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return std::nullopt;
    // Both edges are inclusive, hence the + 1: columns 4 to 203 make a width of 200. Adding on.x
    // and on.y turns them into screen coordinates.
    return xh::XRect{on.x + left, on.y + top, right - left + 1, bottom - top + 1};
}

xh::Pixels WineDesktopTest::grabClient(xcb_window_t w) {
    auto c = clientArea(w);
    return c ? x_->grab(*c) : xh::Pixels{};
}

xh::Pixels WineDesktopTest::settledClient(xcb_window_t w) {
    xh::Pixels last = grabClient(w);
    xh::XProbe::settles(
        [&] {
            xh::Pixels now = grabClient(w);
            bool same = now.width == last.width && now.height == last.height && now.data == last.data;
            // Each grab is compared with the one just before it. If the eyes never rest within 10
            // s, the latest grab is returned without a failure.
            last = std::move(now);
            return same;
        },
        300ms, 10s);
    return last;
}

std::optional<xh::XRect> WineDesktopTest::drag(xcb_window_t w, xh::XPoint from, xh::XPoint by) {
    const auto start = x_->geometry(w);
    if (!start) return std::nullopt;
    bool follows = false;
    // A user whose drag did not take presses again.
    for (int attempt = 0; attempt < 3 && !follows; ++attempt) {
        x_->moveTo(from);
        x_->press(1);
        xh::XPoint at = from;
        // With `by` 60, 40 each step is 15, 10, and six steps may reach 90, 60, past `by`. The
        // steps stop once the window has moved, so callers must use the returned place, not `from`
        // plus `by`. A distance under 4 gives steps of 0.
        for (int quarter = 0; quarter < 6 && !follows; ++quarter) {
            at = {at.x + by.x / 4, at.y + by.y / 4};
            x_->moveTo(at, 2);
            // Wine on a loaded machine may take seconds to take the press.
            follows = xh::XProbe::waitFor([&] { return x_->geometry(w) != start; }, 5s);
        }
        // Released after each attempt, so the button is never left held for the next press or the
        // caller.
        x_->release(1);
    }
    if (!follows) return std::nullopt;
    std::optional<xh::XRect> place = x_->geometry(w);
    xh::XProbe::settles(
        [&] {
            auto now = x_->geometry(w);
            bool same = now == place;
            place = now;
            return same;
        },
        500ms, 10s);
    return place;
}

// Returns 0 only when no window showed up. Unpainted eyes note a failure but still give the
// window, so a caller's check for 0 does not catch them.
xcb_window_t WineDesktopTest::waitForEyes() {
    auto w = waitForWindow();
    if (!w) {
        ADD_FAILURE() << "no window of Ravireda showed up under Wine";
        return 0;
    }
    bool painted = xh::XProbe::waitFor(
        [&] {
            xh::Pixels px = grabClient(*w);
            if (px.width == 0) return false;
            xh::EyeReading left = xh::readEye(px, 0), right = xh::readEye(px, 1);
            return left.eyeball > 0 && right.eyeball > 0 && left.pupil > 0 && right.pupil > 0;
        },
        30s);
    EXPECT_TRUE(painted) << "the eyes were not painted";
    return *w;
}
