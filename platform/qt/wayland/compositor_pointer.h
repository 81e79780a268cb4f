// The pointer from the Wayland compositor, chosen when the program starts
// on a Wayland session (WAYLAND_DISPLAY or XDG_SESSION_TYPE=wayland):
// - KDE Plasma (KWin owns org.kde.KWin): the program's own KWin script
//   (`KWinPointerScript`), loaded now, unloaded while the screen is locked
//   (org.freedesktop.ScreenSaver's ActiveChanged) and at the end, and
//   loaded again when it is found gone (asked every few seconds, unless a
//   report came meanwhile); the position only, the buttons stay the X
//   server's;
// - GNOME Shell (org.gnome.Shell): Ravireda's Shell extension, which owns
//   org.ravireda.Pointer once the user has enabled it; this copy hands it
//   one end of a socket pair (`FeedSocket`) with Subscribe, and it writes
//   the position and the buttons there while this copy's bus name lives.
//   Whenever the extension's name comes on the bus (enabled now, or again
//   after a locked screen) this copy subscribes; when the extension closes
//   the socket while its name stays (it serves another caller) this copy
//   subscribes again a second later. Without the extension the user is
//   told what to do on this session;
// - any other compositor: nothing; the eyes follow over X windows only,
//   which is said on stderr.
// What is told goes to stderr here, each thing once; `Notice` says what
// else to tell.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "geometry/geometry.h"
#include "qt/pointer/pointer_feed.h"
#include "qt/wayland/feed_socket.h"
#include "qt/wayland/kwin_pointer_script.h"
#include "qt/wayland/kwin_reports.h"

class QDBusServiceWatcher;
class QObject;
class QTimer;

namespace plat::qt {

class CompositorPointer {
public:
    enum class Notice {
        None,
        // A GNOME Wayland session without the extension: the text to show.
        ShellExtensionMissing,
    };
    // What GNOME Shell says of the extension (org.gnome.Shell.Extensions).
    enum class ShellKnows {
        Nothing,   // not found when the shell started: it loads it at the next login
        Disabled,  // found, not enabled: enabling it starts it now
        Failed,    // found, but it cannot run (an error, or not for this shell's version)
    };

    static constexpr const char* kExtensionUuid = "pointer@ravireda";
    // What the user is told where the GNOME Shell extension is not
    // enabled: in full (stderr, the box at the first start), and short
    // (under the About box).
    static std::string extensionNotice(ShellKnows knows);
    static std::string extensionNote(ShellKnows knows);
    // Asks the shell to enable the extension (org.gnome.Shell.Extensions
    // EnableExtension), without waiting: only once the user agreed to it.
    // The feed follows when the extension's name appears.
    static void enableExtension();

    // True the first time it is asked for this user (a mark in
    // XDG_STATE_HOME, ~/.local/state by default): the box that tells of the
    // extension shows once only.
    static bool firstNotice(const std::string& text);

    // Whether this is a Wayland session, from the environment.
    static bool waylandSession();

    struct Callbacks {
        std::function<Size()> rootSize;
        // On the program's thread when the feed has news.
        std::function<void()> news;
        // GNOME: the extension serves this copy, for the first time since
        // the notice (the user enabled it while we ran).
        std::function<void()> served;
    };
    // Null where no compositor can feed the pointer (or not on Wayland);
    // `notice` and `knows` say what to tell the user besides stderr.
    static std::unique_ptr<CompositorPointer> start(Callbacks callbacks, Notice& notice, ShellKnows& knows);
    ~CompositorPointer();
    CompositorPointer(const CompositorPointer&) = delete;
    CompositorPointer& operator=(const CompositorPointer&) = delete;

    PointerFeed& feed() { return *feed_; }

private:
    CompositorPointer();
    bool startKWin(const std::string& kwin);
    bool startShell(Notice& notice, ShellKnows& knows);
    void tell(const std::string& what);
    // KDE
    void loadScript();
    void checkScript();
    void lockChanged();
    // GNOME
    void subscribe();
    void hungUp();

    Callbacks callbacks_;
    std::unique_ptr<PointerFeed> feed_;
    std::string bus_;
    std::string unique_;
    std::unique_ptr<QObject> owner_;  // parent of the timers and watchers below
    std::string told_;                // the last thing said on stderr
    // KDE
    std::unique_ptr<KWinReports> reports_;
    std::unique_ptr<KWinPointerScript> script_;
    QTimer* watchdog_ = nullptr;
    QTimer* lockNews_ = nullptr;
    int intervalMs_ = 16;
    bool locked_ = false;
    // GNOME
    std::unique_ptr<FeedSocket> socket_;
    QDBusServiceWatcher* shellWatch_ = nullptr;
    QTimer* again_ = nullptr;
    bool subscribed_ = false;
    bool subscribing_ = false;
    bool servedOnce_ = false;
    bool toldMissing_ = false;
};

}  // namespace plat::qt
