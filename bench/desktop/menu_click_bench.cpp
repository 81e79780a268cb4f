// Whether a right-click on the eyes brings the menu under load: Ravireda
// on a private Xvfb under a window manager (openbox's default configuration
// first), pinned with `taskset` to --cpus beside --load CPU-bound processes
// pinned there too. Each round is a colour dialog opened from the menu and
// cancelled with Esc, or a menu closed with Esc, and then the right-click
// that counts: it brought the menu when a menu is up with the keyboard
// grabbed within 10 s and still up 300 ms later (a press handed on late by
// the manager closes it within a few tens of milliseconds). Prints, for
// each manager, how many of those right-clicks brought no menu.
//
//   bench_menu_clicks [--clicks N] [--load N] [--cpus LIST] [--manager NAME ...]
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "xharness/ravireda_run.h"
#include "xharness/window_managers.h"
#include "xharness/x_probe.h"
#include "xharness/x_session.h"

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t kKeyC = 'c', kKeyI = 'i', kEscape = 0xff1b;

struct Options {
    int clicks = 300;
    int load = 8;
    std::string cpus = "13,14";
    std::vector<std::string> managers;
};

// CPU-bound processes on `cpus`, for as long as this lives.
class Load {
public:
    Load(int count, const std::string& cpus) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (const char* p = cpus.c_str(); *p;) {
            char* end = nullptr;
            long cpu = std::strtol(p, &end, 10);
            if (end == p) break;
            CPU_SET(static_cast<int>(cpu), &set);
            p = *end ? end + 1 : end;
        }
        for (int i = 0; i < count; ++i) {
            pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);
                ::sched_setaffinity(0, sizeof set, &set);
                volatile unsigned long n = 0;
                for (;;) n = n + 1;
            }
            pids_.push_back(pid);
        }
    }
    ~Load() {
        for (pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

struct Counts {
    int afterDialog = 0, afterDialogMissed = 0, afterEsc = 0, afterEscMissed = 0, setupFailed = 0;
};

// Some managers keep override-redirect windows of their own among the
// popups: the menus are counted beyond those there were before the click.
class Rounds {
public:
    Rounds(xh::XProbe& x, xcb_window_t w) : x_(x), w_(w), others_(x.popups().size()) {}

    // Right-clicks on the left eye; whether the menu came and stayed. The
    // manager's own windows are counted again first, once their number has
    // held for 200 ms (fvwm's come and go).
    bool rightClickBringsMenu() {
        for (int i = 0; i < 50; ++i) {
            std::size_t n = x_.popups().size();
            if (xh::XProbe::holdsFor([&] { return x_.popups().size() == n; }, 200ms)) {
                others_ = n;
                break;
            }
        }
        xh::XRect c = x_.geometry(w_).value_or(xh::XRect{});
        // A step up or down each time: no two clicks at one place.
        step_ = !step_;
        x_.moveTo({c.x + c.width / 4, c.y + c.height / 2 + (step_ ? 12 : -12)});
        x_.watchKeyboardGrab();
        x_.click(3);
        const auto clicked = std::chrono::steady_clock::now();
        bool up = xh::XProbe::waitFor([&] { return menus() == 1 && x_.keyboardGrabbed(); }, 10s);
        const auto seen = std::chrono::steady_clock::now();
        bool stays = up && xh::XProbe::holdsFor([&] { return menus() == 1; }, 300ms);
        if (!stays) {
            missed_ = up ? "the menu came " + ms(seen - clicked) + " after the click and went within 300 ms"
                         : "in 10 s: " + std::to_string(menus()) + " menus, the keyboard " +
                               (x_.keyboardGrabbed() ? "grabbed" : "not grabbed");
            std::printf("    a right-click without a menu: %s\n", missed_.c_str());
            std::fflush(stdout);
        }
        return stays;
    }

    bool closeMenus() {
        for (int i = 0; i < 3 && menus() > 0; ++i) {
            x_.key(kEscape);
            if (xh::XProbe::waitFor([&] { return menus() == 0; }, 5s)) break;
        }
        return menus() == 0;
    }

    // The menu's Color item and its first entry, then Esc in the dialog.
    bool cancelColourDialog() {
        if (!rightClickBringsMenu()) return false;
        x_.key(kKeyC);
        if (!xh::XProbe::waitFor([&] { return menus() == 2; }, 10s)) {
            std::printf("    no submenu after C\n");
            return false;
        }
        x_.key(kKeyI);
        auto dialogUp = [&] {
            for (xcb_window_t d : x_.windowsNamed("Color"))
                if (x_.viewable(d) && x_.focus() == d) return true;
            return false;
        };
        if (!xh::XProbe::waitFor(dialogUp, 10s)) {
            std::printf("    no colour dialog with the focus after I\n");
            return false;
        }
        x_.key(kEscape);
        return xh::XProbe::waitFor([&] { return x_.windowsNamed("Color").empty() || !dialogUp(); }, 10s);
    }

    bool escapedMenu() { return rightClickBringsMenu() && closeMenus(); }

private:
    static std::string ms(std::chrono::steady_clock::duration d) {
        return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
    }
    int menus() { return static_cast<int>(x_.popups().size()) - static_cast<int>(others_); }

    xh::XProbe& x_;
    xcb_window_t w_;
    std::size_t others_;
    bool step_ = false;
    std::string missed_;
};

bool runManager(const std::string& manager, const Options& o, Counts& out) {
    xh::SessionOptions so;
    so.manager = manager;
    xh::XSession session(so);
    if (!session.error().empty()) {
        std::printf("%-14s skipped: %s\n", manager.c_str(), session.error().c_str());
        return false;
    }
    xh::XProbe x(session.display());
    xh::UserDirs dirs = xh::makeUserDirs(session);
    xh::writeSettings(dirs.settingsFile(), {{"XPOS", "200"}, {"YPOS", "150"}, {"WIDTH", "300"}, {"HEIGHT", "200"}});
    xh::RaviredaRun ravireda({"taskset", "-c", o.cpus, RAVIREDA_BINARY}, session, dirs);
    std::optional<xcb_window_t> w = ravireda.waitForWindow(x);
    if (!w) {
        std::printf("%-14s no window: %s\n", manager.c_str(), ravireda.output().c_str());
        return false;
    }
    Load load(o.load, o.cpus);
    Rounds rounds(x, *w);
    for (int i = 0; i < o.clicks; ++i) {
        for (int kind = 0; kind < 2; ++kind) {
            bool ready = kind == 0 ? rounds.cancelColourDialog() : rounds.escapedMenu();
            rounds.closeMenus();
            if (!ready) {
                ++out.setupFailed;
                continue;
            }
            bool menu = rounds.rightClickBringsMenu();
            (kind == 0 ? out.afterDialog : out.afterEsc)++;
            if (!menu) (kind == 0 ? out.afterDialogMissed : out.afterEscMissed)++;
            rounds.closeMenus();
        }
    }
    return true;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (!std::strcmp(argv[i], "--clicks") && (v = value())) o.clicks = std::atoi(v);
        else if (!std::strcmp(argv[i], "--load") && (v = value())) o.load = std::atoi(v);
        else if (!std::strcmp(argv[i], "--cpus") && (v = value())) o.cpus = v;
        else if (!std::strcmp(argv[i], "--manager") && (v = value())) o.managers.push_back(v);
        else return false;
    }
    return o.clicks > 0 && o.load >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s [--clicks N] [--load N] [--cpus LIST] [--manager NAME ...]\n", argv[0]);
        return 2;
    }
    if (o.managers.empty()) o.managers = {"Openbox"};
    if (o.managers.size() == 1 && o.managers[0] == "all") {
        o.managers.clear();
        for (const xh::WindowManager& wm : xh::windowManagers())
            if (!wm.none()) o.managers.push_back(wm.name);
    }
    std::printf("right-clicks on the eyes, Ravireda and %d CPU-bound processes on CPUs %s\n", o.load, o.cpus.c_str());
    for (const std::string& manager : o.managers) {
        Counts c;
        if (!runManager(manager, o, c)) continue;
        std::printf("%-14s no menu after a cancelled colour dialog: %d of %d; after a menu closed with Esc: %d of %d; "
                    "rounds whose dialog or menu did not come: %d\n",
                    manager.c_str(), c.afterDialogMissed, c.afterDialog, c.afterEscMissed, c.afterEsc, c.setupFailed);
        std::fflush(stdout);
    }
    return 0;
}
