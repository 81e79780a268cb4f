// The pointer from the Wayland compositor, chosen when the program starts
// on a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland):
// - KDE Plasma (KWin owns org.kde.KWin): the program's own KWin script
//   (`KWinPointerScript`), loaded now and unloaded at the end; the position
//   only, the buttons stay the X server's;
// - GNOME Shell (org.gnome.Shell): Ravireda's Shell extension, which owns
//   org.ravireda.Pointer once the user has enabled it; asked to serve this
//   copy (Subscribe), it sends the position and the buttons while this
//   copy's bus name lives, and again after the shell disabled and enabled
//   it (a locked screen). Without it the user is told what to run;
// - any other compositor: nothing; the eyes follow over X windows only,
//   which is said on stderr.
// What is told goes to stderr here; `Notice` says what else to tell.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "geometry/geometry.h"
#include "qt/wayland/kwin_pointer_script.h"
#include "qt/pointer/pointer_feed.h"

class QDBusServiceWatcher;

namespace plat::qt {

class CompositorPointer {
public:
    enum class Notice {
        None,
        // A GNOME Wayland session without the extension: the text to show.
        ShellExtensionMissing,
    };

    // The uuid of the Shell extension and the command that enables it.
    static constexpr const char* kExtensionUuid = "pointer@ravireda";
    // What the user is told where the GNOME Shell extension is not enabled:
    // in full (stderr, the box at the first start), and short (under the
    // About box).
    static std::string extensionNotice();
    static std::string extensionNote();

    // True the first time it is asked for this user (a mark in
    // XDG_STATE_HOME, ~/.local/state by default): the box that tells of the
    // extension shows once only.
    static bool firstNotice();

    // Whether this is a Wayland session, from the environment.
    static bool waylandSession();

    // Null where no compositor feeds the pointer (or not on Wayland);
    // `notice` says what to tell the user besides stderr. `news` is called
    // on the program's thread when the feed has news.
    static std::unique_ptr<CompositorPointer> start(std::function<Size()> rootSize, std::function<void()> news,
                                                    Notice& notice);
    ~CompositorPointer();
    CompositorPointer(const CompositorPointer&) = delete;
    CompositorPointer& operator=(const CompositorPointer&) = delete;

    PointerFeed& feed() { return *feed_; }

private:
    CompositorPointer() = default;
    bool startKWin(const std::string& kwin, std::function<Size()> rootSize, std::function<void()> news);
    bool startShell(const std::string& shell, std::function<Size()> rootSize, std::function<void()> news,
                    Notice& notice);

    std::unique_ptr<PointerFeed> feed_;
    std::unique_ptr<KWinPointerScript> script_;
    std::string bus_;
    bool subscribed_ = false;
    // Subscribes again when the extension comes back (after a locked screen).
    std::unique_ptr<QDBusServiceWatcher> shellWatch_;
};

}  // namespace plat::qt
