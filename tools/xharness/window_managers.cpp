#include "window_managers.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "x_probe.h"
#include "x_session.h"

namespace xh {

namespace {
using namespace std::chrono_literals;

// A loaded machine may take long to start kwin or mutter (about 3 s alone).
constexpr auto kStartTimeout = 60s;

xcb_atom_t internAtom(xcb_connection_t* c, const std::string& name) {
    auto* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr);
    xcb_atom_t atom = a ? a->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(a);
    return atom;
}

// A manager may announce itself before it handles map requests, and one
// that comes in between is lost: it is ready once it has mapped a window.
bool mapsWindows(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool mapped = false;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        // Placed where it is (user-specified position): twm's default
        // configuration has the user place any other window with the mouse.
        std::uint32_t hints[18] = {1 | 2};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                            hints);
        xcb_map_window(c, w);
        for (int i = 0; i < 25 && !mapped; ++i) {
            std::this_thread::sleep_for(20ms);
            auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
        }
        xcb_destroy_window(c, w);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return mapped;
}

// A compositing manager may own its selection and map windows before it
// draws them: one still busy with its own start draws the first windows
// late (enlightenment 0.27, for a user whom its system.conf allows its
// system services, as Debian's first user in the group sudo: 3.2 s after
// the map). It is ready once a window it maps is seen on the screen in
// its colour.
bool drawsWindows(const std::string& display) {
    constexpr std::uint32_t kColour = 0x2e8b57;
    XProbe x(display);
    if (!x.ok()) return false;
    xcb_connection_t* c = x.connection();
    xcb_window_t w = xcb_generate_id(c);
    std::uint32_t background = kColour;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, x.root(), 100, 100, 64, 64, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, &background);
    std::uint32_t hints[18] = {1 | 2};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, w);
    x.sync();
    bool drawn = XProbe::waitFor(
        [&] {
            auto g = x.geometry(w);
            if (!g || !x.viewable(w)) return false;
            Pixels p = x.grab({g->center().x, g->center().y, 1, 1});
            return !p.data.empty() && p.at(0, 0) == kColour;
        },
        1000ms);
    xcb_destroy_window(c, w);
    x.sync();
    return drawn;
}

bool compositing(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool owned = false;
    if (!xcb_connection_has_error(c)) {
        xcb_atom_t selection = internAtom(c, "_NET_WM_CM_S0");
        auto* o = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        owned = o && o->owner != XCB_NONE;
        std::free(o);
    }
    xcb_disconnect(c);
    return owned;
}

// Closes `count` boxes of the class `wmClass` as they come, as their user
// does: a box has the focus (given it, as a click would, if the manager did
// not), and Return presses its OK button (enlightenment's own boxes heed
// neither _NET_CLOSE_WINDOW nor WM_DELETE_WINDOW). Whether all came and went
// before `end`.
bool closeNotices(const std::string& display, const std::string& wmClass, int count,
                  std::chrono::steady_clock::time_point end) {
    constexpr std::uint32_t kReturn = 0xff0d;
    XProbe x(display);
    auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    };
    auto shownBox = [&]() -> std::optional<xcb_window_t> {
        for (xcb_window_t w : x.windowsOfClass(wmClass))
            if (x.viewable(w)) return w;
        return std::nullopt;
    };
    if (!x.ok()) return false;
    for (int closed = 0; closed < count;) {
        std::optional<xcb_window_t> box;
        if (!XProbe::waitFor([&] { return (box = shownBox()).has_value(); }, left())) return false;
        if (!XProbe::waitFor([&] { return x.focus() == *box; }, std::min(left(), 1000ms))) {
            // Given the focus as a click on it would.
            xcb_set_input_focus(x.connection(), XCB_INPUT_FOCUS_PARENT, *box, XCB_CURRENT_TIME);
            x.sync();
            continue;
        }
        x.key(kReturn);
        if (XProbe::waitFor([&] { return !x.viewable(*box); }, std::min(left(), 1000ms))) ++closed;
        if (left().count() <= 0) return false;
    }
    return true;
}

// Whether /etc/enlightenment/system.conf lets this user have
// enlightenment_system's services (root, or a user or group it allows).
bool enlightenmentSystemAllowed() {
    if (::geteuid() == 0) return true;
    std::set<std::string> mine;
    if (const passwd* pw = ::getpwuid(::geteuid())) mine.insert("user:" + std::string(pw->pw_name));
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(::getgroups(0, nullptr), 0)) + 1);
    int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<std::size_t>(std::max(n, 0)));
    groups.push_back(::getegid());
    for (gid_t g : groups)
        if (const group* gr = ::getgrgid(g)) mine.insert("group:" + std::string(gr->gr_name));
    std::ifstream conf("/etc/enlightenment/system.conf");
    std::string kind, who, verb;
    for (std::string line; std::getline(conf, line);) {
        std::istringstream words(line);
        if (!(words >> kind >> who >> verb) || kind[0] == '#') continue;
        // The first rule that names this user or one of the groups decides.
        if (mine.count(kind + who) || (kind == "user:" && who == "*")) return verb == "allow:";
    }
    return false;
}

// enlightenment's version ("0.27.1"), from `enlightenment -version`;
// empty where it cannot tell.
std::string enlightenmentVersion() {
    std::string out;
    if (FILE* p = ::popen("enlightenment -version 2>/dev/null", "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    auto at = out.find("Version: ");
    return at == std::string::npos ? "" : out.substr(at + 9, out.find('\n', at) - at - 9);
}

bool isCompositor(const std::vector<std::string>& command) {
    return command.front() == "picom" || command.front() == "xcompmgr";
}

WindowManager make(std::string name, std::vector<std::vector<std::string>> commands, bool compositing = false,
                   bool honoursUndecorated = true, std::vector<std::pair<std::string, std::string>> homeFiles = {}) {
    WindowManager wm;
    wm.name = std::move(name);
    wm.commands = std::move(commands);
    wm.compositing = compositing;
    wm.honoursUndecorated = honoursUndecorated;
    wm.homeFiles = std::move(homeFiles);
    return wm;
}

// A tiling manager, which neither maximizes nor iconifies.
WindowManager tiling(std::string name, std::vector<std::vector<std::string>> commands,
                     std::vector<std::pair<std::string, std::string>> homeCopies) {
    WindowManager wm = make(std::move(name), std::move(commands));
    wm.homeCopies = std::move(homeCopies);
    wm.maximizes = false;
    wm.iconifies = false;
    return wm;
}

WindowManager windowMaker() {
    WindowManager wm = make("WindowMaker", {{"wmaker"}});
    wm.desktopPressGrabsServer = true;
    return wm;
}

// The file in which enlightenment keeps the name of the user's profile:
// an Eet file of one uncompressed entry, "config", whose data is the name.
std::string enlightenmentProfileFile(const std::string& profile) {
    std::string file;
    auto word = [&](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) file += static_cast<char>((v >> shift) & 0xff);
    };
    const std::string key("config\0", 7);
    const std::uint32_t keyAt = 3 * 4 + 6 * 4, dataAt = 0x30;
    word(0x1ee70f42);  // the magic
    word(1);           // entries
    word(0);           // no dictionary
    word(dataAt);
    word(static_cast<std::uint32_t>(profile.size()));  // stored size
    word(static_cast<std::uint32_t>(profile.size()));  // size
    word(keyAt);
    word(static_cast<std::uint32_t>(key.size()));
    word(0);  // neither compressed nor ciphered
    file += key;
    file.resize(dataAt, '\0');
    return file + profile;
}

// enlightenment's first start runs a wizard that waits for the user's
// clicks; one who takes its defaults all through is left with the system's
// standard profile: profile.cfg naming it, and the profile's files copied
// into the home. What it cannot use of the machine it says in boxes at
// every start, which its user closes.
WindowManager enlightenment() {
    WindowManager wm = make("Enlightenment", {{"dbus-run-session", "enlightenment_start"}}, true);
    wm.homeFiles = {{".e/e/config/profile.cfg", enlightenmentProfileFile("standard")}};
    wm.homeCopies = {{".e/e/config/standard", "/usr/share/enlightenment/data/config/standard"}};
    wm.framesComposited = true;
    // It tells at its start, each in an error box of its own, what of the
    // machine it cannot use: a machine with ACPI and no acpid (up to 0.25;
    // 0.27 says nothing of it) and a user whom /etc/enlightenment/system.conf
    // denies its system services (0.27 and 0.25 alike).
    wm.noticeClass = "_error_dialog";
    int major = 0, minor = 0;
    bool before027 = std::sscanf(enlightenmentVersion().c_str(), "%d.%d", &major, &minor) == 2 && major == 0 &&
                     minor < 27;
    if (before027 && std::filesystem::exists("/proc/acpi") && !std::filesystem::exists("/var/run/acpid.socket"))
        ++wm.startupNotices;
    if (!enlightenmentSystemAllowed()) ++wm.startupNotices;
    return wm;
}

// A manager that maximizes when asked but has no iconify of its own
// (spectrwm, evilwm) or neither (dwm).
WindowManager limited(std::string name, std::vector<std::vector<std::string>> commands, bool maximizes) {
    WindowManager wm = make(std::move(name), std::move(commands));
    wm.maximizes = maximizes;
    wm.iconifies = false;
    return wm;
}

// xmonad's default configuration: no EWMH (it names no check window), it
// tiles every window but a fixed-size or transient one, and neither
// maximizes nor iconifies when asked.
WindowManager xmonad() {
    WindowManager wm = limited("Xmonad", {{"xmonad"}}, false);
    wm.announces = false;
    return wm;
}

// twm: ICCCM only, no word of EWMH; it frames every window.
WindowManager twm() {
    WindowManager wm = make("Twm", {{"twm"}}, false, false);
    wm.announces = false;
    wm.maximizes = false;
    return wm;
}
// lwm frames a window as it first takes it in and keeps that frame when it
// is mapped anew; it knows no maximized state, and a window it hides (its
// iconify) comes back only from its own menu.
WindowManager lwm() {
    WindowManager wm = make("Lwm", {{"lwm"}});
    wm.keepsFirstFrame = true;
    wm.maximizes = false;
    wm.iconifies = false;
    wm.hidesForGood = true;
    return wm;
}
// matchbox-window-manager's default configuration frames a dialog (the
// eyes ask to be one once it filled the screen with them); it knows no
// maximized state.
WindowManager matchbox() {
    WindowManager wm = make("Matchbox", {{"matchbox-window-manager"}});
    wm.maximizes = false;
    return wm;
}

// A manager that names no check window (ICCCM and Motif hints only): it is
// ready once it redirects the root window's children, and maximizes nothing
// when a taskbar asks.
WindowManager unannounced(std::string name, std::vector<std::vector<std::string>> commands) {
    WindowManager wm = make(std::move(name), std::move(commands));
    wm.announces = false;
    wm.maximizes = false;
    return wm;
}
}  // namespace

const std::vector<WindowManager>& windowManagers() {
    static const std::vector<WindowManager> all = {
        make("NoWindowManager", {}),
        make("Openbox", {{"openbox", "--sm-disable"}}),
        make("OpenboxPicom", {{"openbox", "--sm-disable"}, {"picom", "--backend", "xrender"}}, true),
        make("Mutter", {{"dbus-run-session", "mutter", "--x11"}}, true),
        make("Kwin", {{"dbus-run-session", "kwin_x11"}}, true),
        make("Xfwm", {{"dbus-run-session", "xfwm4", "--compositor=off"}}),
        make("XfwmComposited", {{"dbus-run-session", "xfwm4", "--compositor=on"}}, true),
        make("Icewm", {{"icewm"}}),
        // Without an image viewer fluxbox's background setter puts up a
        // message box of its own over the desktop: no background, then.
        make("Fluxbox", {{"fluxbox"}}, false, true, {{".fluxbox/overlay", "background: none\n"}}),
        make("Fvwm", {{"fvwm"}}, false, false),
        make("Marco", {{"dbus-run-session", "marco"}}),
        make("Metacity", {{"dbus-run-session", "metacity"}}),
        // i3's first start offers to write the user's configuration from
        // the system's; the user's copy is that, and no wizard comes up.
        tiling("I3", {{"i3"}}, {{".config/i3/config", "/etc/i3/config"}}),
        // bspwm runs the user's bspwmrc, which its users copy from the example.
        tiling("Bspwm", {{"bspwm"}}, {{".config/bspwm/bspwmrc", "/usr/share/doc/bspwm/examples/bspwmrc"}}),
        twm(),
        windowMaker(),
        enlightenment(),
        xmonad(),
        limited("Dwm", {{"dwm"}}, false),
        make("Pekwm", {{"pekwm"}}),
        make("Cwm", {{"cwm"}}),
        // evilwm's default font is not among the X server's own: it refuses
        // to start without one it finds, and is started with the server's.
        limited("Evilwm", {{"evilwm", "-fn", "fixed"}}, true),
        // Managers that Debian ships beside those above, each with its
        // default configuration.
        lwm(),
        make("Ctwm", {{"ctwm"}}),
        make("Jwm", {{"jwm"}}),
        make("Sawfish", {{"sawfish"}}),
        // fvwm3's default configuration, as fvwm's, ignores the decoration hints.
        make("Fvwm3", {{"fvwm3"}}, false, false),
        matchbox(),
        // mwm and flwm know no EWMH: nothing maximizes there when asked.
        unannounced("Mwm", {{"mwm"}}),
        unannounced("Flwm", {{"flwm"}}),
        make("Blackbox", {{"blackbox"}}),
    };
    return all;
}

const WindowManager* windowManagerNamed(const std::string& name) {
    for (const auto& wm : windowManagers())
        if (wm.name == name) return &wm;
    return nullptr;
}

bool windowManagerAnnounced(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool found = false;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_atom_t check = internAtom(c, "_NET_SUPPORTING_WM_CHECK");
        auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        found = p && xcb_get_property_value_length(p) == 4;
        std::free(p);
    }
    xcb_disconnect(c);
    return found;
}

bool rootRedirected(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool redirected = false;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        redirected = a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        std::free(a);
    }
    xcb_disconnect(c);
    return redirected;
}

RunningWindowManager::RunningWindowManager(const WindowManager& wm, const std::string& display, const std::string& dir)
    : name_(wm.name) {
    std::string home = dir + "/wm-home";
    std::string runtime = home + "/runtime";
    for (const char* sub : {"/.config", "/.cache", "/.local/share", "/.local/state", "/runtime"})
        std::filesystem::create_directories(home + sub);
    ::chmod(runtime.c_str(), 0700);
    for (const auto& [path, contents] : wm.homeFiles) {
        std::filesystem::path file = std::filesystem::path(home) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << contents;
    }
    for (const auto& [path, source] : wm.homeCopies) {
        std::filesystem::path file = std::filesystem::path(home) / path;
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy(source, file,
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
    }
    // Only this home: nothing of the user's desktop session.
    Environment env = {{"DISPLAY", display},
                       {"HOME", home},
                       {"XDG_CONFIG_HOME", home + "/.config"},
                       {"XDG_CACHE_HOME", home + "/.cache"},
                       {"XDG_DATA_HOME", home + "/.local/share"},
                       {"XDG_STATE_HOME", home + "/.local/state"},
                       {"XDG_RUNTIME_DIR", runtime},
                       {"GSETTINGS_BACKEND", "memory"},
                       // No bus but the one dbus-run-session starts: a
                       // program without one would have a bus launched for
                       // it, which outlives the test when it is stopped.
                       {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/no-session-bus"},
                       {"SESSION_MANAGER", ""},
                       {"WAYLAND_DISPLAY", ""},
                       {"XDG_SESSION_TYPE", ""},
                       {"XDG_CURRENT_DESKTOP", ""},
                       {"DESKTOP_SESSION", ""},
                       {"QT_QPA_PLATFORM", ""}};
    for (std::size_t i = 0; i < wm.commands.size(); ++i) {
        const auto& command = wm.commands[i];
        const std::string& program = command.front() == "dbus-run-session" ? command.at(1) : command.front();
        logPaths_.push_back(dir + "/wm-" + std::to_string(i) + "-" + program + ".log");
        processes_.emplace_back(command, env, logPaths_.back());
        bool compositor = isCompositor(command);
        bool lastOne = i + 1 == wm.commands.size();
        auto ready = [&] {
            if (compositor) return compositing(display);
            bool there = wm.announces ? windowManagerAnnounced(display) : rootRedirected(display);
            if (!there || !mapsWindows(display)) return false;
            return !(lastOne && wm.compositing) || (compositing(display) && drawsWindows(display));
        };
        auto end = std::chrono::steady_clock::now() + kStartTimeout;
        bool up = false;
        while (!up && std::chrono::steady_clock::now() < end && processes_.back().running()) {
            up = ready();
            if (!up) std::this_thread::sleep_for(20ms);
        }
        if (!up) {
            error_ = wm.name + ": " + command.front() + " did not start (scripts/deps installs it)\n" + logs();
            return;
        }
    }
    auto end = std::chrono::steady_clock::now() + kStartTimeout;
    if (wm.startupNotices > 0 && !closeNotices(display, wm.noticeClass, wm.startupNotices, end)) {
        error_ = wm.name + ": its " + std::to_string(wm.startupNotices) + " box(es) of class " + wm.noticeClass +
                 " did not all come up at the start, or would not close\n" + logs();
        return;
    }
}

RunningWindowManager::~RunningWindowManager() { stop(); }

RunningWindowManager& RunningWindowManager::operator=(RunningWindowManager&& o) noexcept {
    if (this != &o) {
        stop();
        name_ = std::move(o.name_);
        logPaths_ = std::move(o.logPaths_);
        processes_ = std::move(o.processes_);
        error_ = std::move(o.error_);
    }
    return *this;
}

void RunningWindowManager::stop() {
    // The compositor before the manager, as a session ends.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) it->stop();
    processes_.clear();
}

std::string RunningWindowManager::logs() const {
    std::string out;
    for (const auto& path : logPaths_)
        out += "--- " + std::filesystem::path(path).filename().string() + " ---\n" + readFile(path);
    return out;
}

}  // namespace xh
