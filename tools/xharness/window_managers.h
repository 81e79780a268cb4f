// The window managers the end-to-end tests run the program under, each as
// a user of that desktop would start it, with a home and XDG directories
// of its own so that no user's configuration leaks in.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

namespace xh {

struct WindowManager {
    // A name fit for a test's name: "Openbox", "XfwmComposited"...
    std::string name;
    // Started in this order, each once the one before is ready; none for
    // a desktop without a window manager.
    std::vector<std::vector<std::string>> commands;
    // Whether one of them composites: the desktop is ready once the
    // compositing manager's selection (_NET_WM_CM_S0) has an owner.
    bool compositing = false;
    // Whether the manager leaves a window undecorated when asked to
    // (Motif hints): fvwm's default configuration does not.
    bool honoursUndecorated = true;
    // Whether it decides a window's frame once, when it first takes the
    // window in (lwm): mapped anew, the window keeps the frame it had.
    bool keepsFirstFrame = false;
    // Files written into the manager's home before it starts (path in the
    // home, contents).
    std::vector<std::pair<std::string, std::string>> homeFiles;
    // Files and folders of the system copied into the manager's home, modes
    // kept, as its users do on their first start (path in the home, the
    // system's file or folder).
    std::vector<std::pair<std::string, std::string>> homeCopies;
    // Whether it announces itself (_NET_SUPPORTING_WM_CHECK); twm does not,
    // and is ready once it redirects the root window's children.
    bool announces = true;
    // Whether it maximizes and iconifies a window when a taskbar asks
    // (_NET_WM_STATE, WM_CHANGE_STATE): the tiling managers do neither,
    // twm only iconifies.
    bool maximizes = true;
    bool iconifies = true;
    // Whether a window it iconified comes back only when its user asks it
    // there (lwm's menu of hidden windows): no request of the window's own
    // shows it again.
    bool hidesForGood = false;
    // Whether a press held on the desktop freezes the screen: Window Maker
    // grabs the X server for its selection rectangle, so nobody draws.
    bool desktopPressGrabsServer = false;
    // Whether its compositor draws the frames, around a window of the
    // client's own size (enlightenment): the frame is then told only by
    // _NET_FRAME_EXTENTS, which it leaves on a window it no longer frames.
    bool framesComposited = false;
    // How many boxes the manager puts up at its start on this machine, and
    // their WM_CLASS class, which its user closes before anything else: the
    // desktop is ready once each has come and been closed.
    int startupNotices = 0;
    std::string noticeClass;

    bool none() const { return commands.empty(); }
};

// A test names its manager by name.
inline void PrintTo(const WindowManager& wm, std::ostream* os) { *os << wm.name; }

// No manager, openbox (alone and with picom), mutter, kwin, xfwm4 (with and
// without its compositor), icewm, fluxbox, fvwm, marco, metacity, i3,
// bspwm, twm, Window Maker, enlightenment, xmonad, dwm, pekwm, cwm,
// evilwm, lwm, ctwm, jwm, sawfish, fvwm3, matchbox, mwm, flwm and
// blackbox.
const std::vector<WindowManager>& windowManagers();
// The one named `name`; nullptr if there is none.
const WindowManager* windowManagerNamed(const std::string& name);

// The processes of one running window manager, stopped (process groups and
// all) when it is destroyed.
class RunningWindowManager {
public:
    RunningWindowManager() = default;
    // Starts `wm` on `display`; `dir` is a scratch directory for its home
    // and logs. Returns once the manager handles windows (and composites).
    RunningWindowManager(const WindowManager& wm, const std::string& display, const std::string& dir);
    ~RunningWindowManager();
    RunningWindowManager(RunningWindowManager&&) noexcept = default;
    RunningWindowManager& operator=(RunningWindowManager&&) noexcept;

    // Why it did not start; empty when it runs.
    const std::string& error() const { return error_; }
    // What the manager's processes wrote.
    std::string logs() const;
    void stop();

private:
    std::string name_;
    std::vector<std::string> logPaths_;
    std::vector<ChildProcess> processes_;
    std::string error_;
};

// Whether an EWMH window manager announces itself on `display`.
bool windowManagerAnnounced(const std::string& display);
// Whether some client redirects the root window's children on `display`
// (a window manager runs, announced or not).
bool rootRedirected(const std::string& display);

}  // namespace xh
