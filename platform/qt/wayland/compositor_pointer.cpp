/*
 * Finds the compositor behind the Wayland session and keeps its pointer reports flowing into one
 * PointerFeed. start picks a single way: startKWin serves a receiver on the bus and then loads a
 * script into KWin, startShell hands one end of a socket to the shell's extension. After that,
 * timers, bus watchers and pending replies parented to owner_ drive everything from the event
 * loop. They load and unload the script with the screen lock, look whether it is still there, and
 * subscribe again when the extension's name or the socket changes.
 */
#include "qt/wayland/compositor_pointer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "kernel/atomic_file.h"

namespace plat::qt {

namespace {
// The blocking calls run on the caller's thread, so this is also the longest that one of them can
// hold up the start.
constexpr int kCallTimeoutMs = 3000;
// How often KDE's script is looked for while it has not spoken.
constexpr int kWatchdogMs = 3000;
// How soon this copy asks again when the extension stopped serving it.
constexpr int kAgainMs = 1000;
const char* const kShellService = "org.ravireda.Pointer";
const char* const kScreenSaver = "org.freedesktop.ScreenSaver";

// The unique name of the connection that owns `name`, or an empty string when there is no owner or
// the bus answers with an error. It uses the bus interface without a check, so the connection must
// be up, which start makes sure of first.
std::string ownerOf(const QDBusConnection& bus, const char* name) {
    QDBusReply<QString> owner = bus.interface()->serviceOwner(QLatin1String(name));
    return owner.isValid() ? owner.value().toStdString() : std::string();
}

// Where the KWin script's file is written; a variable that is set but empty counts as unset.
std::string runtimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && *dir ? dir : "/tmp";
}

// Has no capital and no full stop, because the messages put the program's name before it and the
// reason after it.
const char* const kElsewhere =
    "on this Wayland session the eyes follow the pointer only while it is over X11 windows";

QDBusMessage shellCall(const char* member) {
    return QDBusMessage::createMethodCall(QLatin1String(kShellService), QStringLiteral("/org/ravireda/Pointer"),
                                          QStringLiteral("org.ravireda.Pointer"), QLatin1String(member));
}

// Whether this program's file was replaced since it started (a package upgrade).
bool replacedOnDisk() {
    char path[4096];
    // readlink does not end the text with a zero, so one byte is kept back for it.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = 0;
    // Linux adds this suffix to the link once the running file was unlinked, which is what
    // replacing it by a rename does. A link that cannot be read counts as not replaced.
    return std::strstr(path, " (deleted)") != nullptr;
}

// What the shell says of the extension.
CompositorPointer::ShellKnows askShell(const QDBusConnection& bus) {
    // Blocks until the shell answers or the timeout passes. A failed call and an empty description
    // both come out as Nothing, so the user gets the advice that includes logging in again.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                       QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell.Extensions"),
                                                       QStringLiteral("GetExtensionInfo"));
    call.setArguments({QString::fromLatin1(CompositorPointer::kExtensionUuid)});
    QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return CompositorPointer::ShellKnows::Nothing;
    QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    if (info.isEmpty()) return CompositorPointer::ShellKnows::Nothing;
    // The shell's states: 1 enabled, 2 disabled, 3 error, 4 out of date,
    // 6 initialized (found, never enabled).
    int state = static_cast<int>(std::lround(info.value(QStringLiteral("state")).toDouble()));
    // The state arrives as a floating-point number and is rounded first: 4.0 becomes 4 and gives
    // Failed, 6.0 gives Disabled. A description without a state reads as 0 and gives Disabled too,
    // as does 1, since startShell asks only when the extension's name is not on the bus.
    return state == 3 || state == 4 ? CompositorPointer::ShellKnows::Failed : CompositorPointer::ShellKnows::Disabled;
}
}  // namespace

std::string CompositorPointer::extensionNotice(ShellKnows knows) {
    std::string enable = std::string("    gnome-extensions enable ") + kExtensionUuid + "\n\n";
    std::string lead = "On GNOME's Wayland session the eyes follow the pointer only over X11 windows until "
                       "Ravireda's GNOME Shell extension is enabled.";
    // Failed leaves the switch for the text at the end, the only one without the enable command,
    // since enabling would not help there.
    switch (knows) {
    case ShellKnows::Disabled:
        return lead + " To enable it, run\n\n" + enable +
               "(or switch it on in the Extensions app). The eyes follow the pointer everywhere as soon as it "
               "is on: there is no need to restart Ravireda or to log in again.";
    case ShellKnows::Nothing:
        return lead + " GNOME Shell looks for extensions only when it starts, and it did not find this one "
                      "(it was installed later, or not at all): run\n\n" +
               enable + "and log out and in again. Ravireda picks the extension up as soon as it runs.";
    case ShellKnows::Failed:
        break;
    }
    return lead + " GNOME Shell found it but cannot run it on this version of the shell (see "
                  "\"gnome-extensions info " + kExtensionUuid + "\"); Ravireda may need an update.";
}

void CompositorPointer::enableExtension() {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                       QStringLiteral("/org/gnome/Shell"),
                                                       QStringLiteral("org.gnome.Shell.Extensions"),
                                                       QStringLiteral("EnableExtension"));
    call.setArguments({QString::fromLatin1(kExtensionUuid)});
    // The reply is dropped, so a refusal goes unnoticed here; success shows when shellWatch_ sees
    // the extension's name appear.
    QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs);
}

std::string CompositorPointer::extensionNote(ShellKnows knows) {
    std::string run = std::string("run \"gnome-extensions enable ") + kExtensionUuid + "\"";
    switch (knows) {
    case ShellKnows::Disabled:
        return "Here the eyes follow the pointer over X11 windows only. To have them follow it everywhere, " +
               run + ": they follow at once.";
    case ShellKnows::Nothing:
        return "Here the eyes follow the pointer over X11 windows only. To have them follow it everywhere, " +
               run + " and log in again.";
    case ShellKnows::Failed:
        break;
    }
    return "Here the eyes follow the pointer over X11 windows only: GNOME Shell cannot run Ravireda's extension.";
}

bool CompositorPointer::firstNotice(const std::string& text) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // XDG_STATE_HOME wins when it is not empty, then HOME with the default path below it; the
    // string stays empty when neither is usable.
    std::string dir = state && *state ? state : home && *home ? std::string(home) + "/.local/state" : "";
    if (dir.empty()) return true;
    dir += "/ravireda";
    std::string mark = dir + "/told-of-the-gnome-shell-extension";
    // Only the copy that makes the mark tells; without a place to remember
    // it the box would come at every start: then never.
    auto make = [&](kernel::ReadResult was, const std::string&) {
        // The text is written only if the file is missing. A mark that exists, or one that cannot
        // be read, yields nullopt and is left as it is.
        return was == kernel::ReadResult::Missing ? std::optional<std::string>(text + "\n") : std::nullopt;
    };
    return kernel::makeDirectories(dir) &&
           kernel::updateFileAtomically(mark, make, kernel::LockWait::none()) == kernel::UpdateResult::Replaced;
}

bool CompositorPointer::waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    // Either sign is enough: a WAYLAND_DISPLAY that is not empty, or a session type of exactly
    // "wayland".
    return (display && *display) || (type && std::strcmp(type, "wayland") == 0);
}

// The class is no QObject itself, so owner_ stands in as parent of the timers and watchers and as
// context of the connections. Destroying it cuts off the lambdas that captured `this`.
CompositorPointer::CompositorPointer() : owner_(std::make_unique<QObject>()) {}

void CompositorPointer::tell(const std::string& what) {
    // Only the last message is compared: A, A, B, A prints A, B, A. That keeps a retry that fails
    // the same way each time from filling stderr.
    if (what == told_) return;
    told_ = what;
    std::fprintf(stderr, "ravireda: %s\n", what.c_str());
}

std::unique_ptr<CompositorPointer> CompositorPointer::start(Callbacks callbacks, Notice& notice, ShellKnows& knows) {
    // Both results are set before the first return, so the caller can read them even when it gets
    // null.
    notice = Notice::None;
    knows = ShellKnows::Nothing;
    if (!waylandSession()) return nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "ravireda: %s (no session bus to ask the compositor).\n", kElsewhere);
        return nullptr;
    }
    std::unique_ptr<CompositorPointer> self(new CompositorPointer);
    self->callbacks_ = std::move(callbacks);
    // The connection's name is kept, and the methods make their QDBusConnection from it again.
    // unique_ is this process's own address on the bus, to which the KWin script sends its
    // reports.
    self->bus_ = bus.name().toStdString();
    self->unique_ = bus.baseService().toStdString();
    // Built from callbacks_ after the move into it, and before either start method runs, because
    // the KWin receiver and the socket are both given a reference to this feed.
    self->feed_ = std::make_unique<PointerFeed>(self->callbacks_.rootSize, self->callbacks_.news);
    bool fed = false;
    if (std::string kwin = ownerOf(bus, "org.kde.KWin"); !kwin.empty())
        fed = self->startKWin(kwin);
    else if (!ownerOf(bus, "org.gnome.Shell").empty())
        fed = self->startShell(notice, knows);
    else
        std::fprintf(stderr, "ravireda: %s (the compositor offers no pointer feed: KDE Plasma and GNOME Shell do).\n",
                     kElsewhere);
    // When no feed came about, the half-started object is destroyed on return, and its destructor
    // takes back whatever was already set up.
    return fed ? std::move(self) : nullptr;
}

// ---- KDE Plasma ---------------------------------------------------------------

bool CompositorPointer::startKWin(const std::string& kwin) {
    // The receiver has to be there before the script, which sends its first position as soon as it
    // runs. script_ is tested because a report can be handled while no script is held.
    reports_ = KWinReports::serve(bus_, kwin, *feed_, [this] {
        if (script_) script_->spoke();
    });
    if (!reports_) {
        std::fprintf(stderr, "ravireda: %s: cannot serve the pointer feed on the session bus.\n", kElsewhere);
        return false;
    }
    // The shortest time between two reports is one frame of the primary screen, rounded up: 60 Hz
    // gives 16.67 and so 17 ms, 144 Hz gives 7 ms. A rate below 20 Hz is not believed, and the
    // default of 16 ms stays.
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() >= 20)
        intervalMs_ = std::max(1, static_cast<int>(std::ceil(1000.0 / screen->refreshRate())));
    QDBusConnection bus(QString::fromStdString(bus_));
    // The screen locker tells when it locks and unlocks; a timer's slot
    // takes the signal, which needs no class of its own.
    lockNews_ = new QTimer(owner_.get());
    lockNews_->setSingleShot(true);
    // With a zero interval the slot runs on the next turn of the event loop, and signals that
    // arrive before then, as from both paths below, restart the timer and end in a single query.
    lockNews_->setInterval(0);
    QObject::connect(lockNews_, &QTimer::timeout, owner_.get(), [this] { lockChanged(); });
    for (const char* path : {"/ScreenSaver", "/org/freedesktop/ScreenSaver"})
        bus.connect(QLatin1String(kScreenSaver), QLatin1String(path), QLatin1String(kScreenSaver),
                    QStringLiteral("ActiveChanged"), lockNews_, SLOT(start()));
    QDBusMessage active = bus.call(QDBusMessage::createMethodCall(QLatin1String(kScreenSaver),
                                                                  QStringLiteral("/ScreenSaver"),
                                                                  QLatin1String(kScreenSaver),
                                                                  QStringLiteral("GetActive")),
                                   QDBus::Block, kCallTimeoutMs);
    // If the screen saver service does not answer, the screen counts as unlocked and the script is
    // loaded.
    locked_ = active.type() == QDBusMessage::ReplyMessage && !active.arguments().isEmpty() &&
              active.arguments().constFirst().toBool();
    watchdog_ = new QTimer(owner_.get());
    watchdog_->setSingleShot(true);
    QObject::connect(watchdog_, &QTimer::timeout, owner_.get(), [this] { checkScript(); });
    watchdog_->start(kWatchdogMs);
    if (!locked_) loadScript();
    // A locked screen counts as success although no script is loaded yet: lockChanged loads it at
    // the unlock. Unlocked, a script that did not load makes start give up.
    return locked_ || script_ != nullptr;
}

void CompositorPointer::loadScript() {
    // The old script must go before the new one is loaded. Both carry the same plugin name, so a
    // destructor that ran after the load would unload the new script.
    script_.reset();
    SealKey key = newSealKey();
    // The receiver gets the new key before the script starts, or it could not check the script's
    // first report. Each load has a key of its own.
    reports_->useKey(key);
    std::string error;
    script_ = KWinPointerScript::load(bus_, unique_, runtimeDir(), key, intervalMs_, error);
    if (!script_) tell(std::string(kElsewhere) + ": KWin did not take Ravireda's script (" + error + ").");
}

void CompositorPointer::checkScript() {
    if (locked_) return;
    // A recent report says enough: the next look is as long after it.
    auto heard = feed_->heardAt();
    // Without any report yet the age is the largest duration there is, so the test below fails and
    // KWin is asked.
    auto since = heard ? PointerFeed::Clock::now() - *heard : PointerFeed::Clock::duration::max();
    if (since < std::chrono::milliseconds(kWatchdogMs)) {
        // With a report 1200 ms old, 1800 ms are left and the timer is set to 1801. The extra
        // millisecond makes sure the limit has passed at the next look if nothing more came.
        auto rest = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::milliseconds(kWatchdogMs) - since);
        watchdog_->start(static_cast<int>(rest.count()) + 1);
        return;
    }
    // Set again before asking, so the looks go on even when KWin's answer is an error, for which
    // askLoaded does not call back.
    watchdog_->start(kWatchdogMs);
    KWinPointerScript::askLoaded(bus_, owner_.get(), [this](bool loaded) {
        // The screen may have been locked between the question and the answer; the script is then
        // left to lockChanged.
        if (loaded || locked_) return;
        // Another program unloaded it by its name.
        loadScript();
    });
}

// The signal only says that something changed, since the timer's slot drops its argument. The
// state itself is asked for, without blocking the event loop.
void CompositorPointer::lockChanged() {
    QDBusConnection bus(QString::fromStdString(bus_));
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kScreenSaver), QStringLiteral("/ScreenSaver"),
                                                       QLatin1String(kScreenSaver), QStringLiteral("GetActive"));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), owner_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner_.get(), [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<bool> reply = *w;
        w->deleteLater();
        // An error keeps the last known state. An unchanged state is ignored, so a second signal
        // for the same lock does not load the script again.
        if (reply.isError() || reply.value() == locked_) return;
        locked_ = reply.value();
        // Nothing goes out while the screen is locked.
        if (locked_)
            script_.reset();
        else
            loadScript();
    });
}

// ---- GNOME Shell ----------------------------------------------------------------

bool CompositorPointer::startShell(Notice& notice, ShellKnows& knows) {
    // Succeeds even without the extension: the object has to live on so that shellWatch_ can
    // notice the extension later. The watch is set up before the owner is asked, so a name that
    // appears in between is not missed.
    QDBusConnection bus(QString::fromStdString(bus_));
    again_ = new QTimer(owner_.get());
    again_->setSingleShot(true);
    QObject::connect(again_, &QTimer::timeout, owner_.get(), [this] { subscribe(); });
    // The extension comes on the bus when the user enables it, and again
    // after the shell disabled it for a locked screen.
    shellWatch_ = new QDBusServiceWatcher(QLatin1String(kShellService), bus,
                                          QDBusServiceWatcher::WatchForOwnerChange, owner_.get());
    QObject::connect(shellWatch_, &QDBusServiceWatcher::serviceOwnerChanged, owner_.get(),
                     [this](const QString&, const QString&, const QString& owner) {
                         // An empty owner means the name left the bus. The pending retry is
                         // stopped and the socket dropped, and with subscribed_ cleared the next
                         // appearance can subscribe anew.
                         if (owner.isEmpty()) {
                             again_->stop();
                             socket_.reset();
                             subscribed_ = false;
                         } else {
                             // Goes through the timer so that a retry already pending is replaced
                             // and not run as well.
                             again_->start(0);
                         }
                     });
    if (ownerOf(bus, kShellService).empty()) {
        knows = askShell(bus);
        tell(extensionNotice(knows));
        toldMissing_ = true;
        notice = Notice::ShellExtensionMissing;
        return true;
    }
    subscribe();
    return true;
}

void CompositorPointer::subscribe() {
    // Several events can lead here, so a call made while a subscription is pending or in force
    // does nothing.
    if (subscribing_ || subscribed_) return;
    std::string error;
    socket_ = FeedSocket::open(*feed_, [this] { hungUp(); }, error);
    if (!socket_) {
        tell(std::string(kElsewhere) + " (" + error + ").");
        return;
    }
    QDBusMessage call = shellCall("Subscribe");
    // Once handed over, the far end has to be closed in this process: while a copy stayed open
    // here, the extension closing its own would not show up as the end of the stream.
    call.setArguments({QVariant::fromValue(QDBusUnixFileDescriptor(socket_->farEnd()))});
    QDBusConnection bus(QString::fromStdString(bus_));
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kCallTimeoutMs), owner_.get());
    // The message holds its own copy of the descriptor.
    socket_->farEndHanded();
    subscribing_ = true;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner_.get(), [this](QDBusPendingCallWatcher* w) {
        QDBusMessage reply = w->reply();
        w->deleteLater();
        subscribing_ = false;
        if (reply.type() == QDBusMessage::ReplyMessage) {
            subscribed_ = true;
            // Forgetting the last message lets the same trouble be reported again if it comes back
            // after a working spell.
            told_.clear();
            // Called only if the user was told that the extension is missing, and only for the
            // first subscription; those after a locked screen stay silent.
            if (toldMissing_ && !servedOnce_ && callbacks_.served) callbacks_.served();
            servedOnce_ = true;
            return;
        }
        socket_.reset();
        // The refusal's text is taken over for stderr, and the cause most likely after an upgrade
        // is looked for first, as only a restart cures it.
        std::string why = reply.errorMessage().toStdString();
        if (replacedOnDisk())
            tell(std::string(kElsewhere) + ": Ravireda was replaced on disk while it ran (an upgrade?), and "
                 "its GNOME Shell extension serves the installed program only: restart Ravireda (" + why + ").");
        else
            tell(std::string(kElsewhere) + ": Ravireda's GNOME Shell extension refused (" + why + ").");
    });
}

void CompositorPointer::hungUp() {
    // The socket's notifier is the one calling: it goes once that call is over.
    QTimer::singleShot(0, owner_.get(), [this, gone = socket_.get()] {
        // By now the name may have left the bus and taken the socket along, or a new one may be in
        // place. The old address is only compared, never followed.
        if (socket_.get() != gone) return;
        socket_.reset();
        // Must be cleared before the retry, or subscribe would return at once.
        subscribed_ = false;
        // Still on the bus: it serves another caller now, or it lost us.
        if (!ownerOf(QDBusConnection(QString::fromStdString(bus_)), kShellService).empty()) again_->start(kAgainMs);
    });
}

CompositorPointer::~CompositorPointer() {
    QDBusConnection bus(QString::fromStdString(bus_));
    // The extension stops when this copy's bus name goes too; this only says it sooner.
    if (subscribed_) bus.call(shellCall("Unsubscribe"), QDBus::NoBlock);
    // First the timers, watchers and pending replies go, so none of their lambdas can run on
    // members that are being taken down. Then the script is unloaded while its receiver still
    // exists. feed_ outlives them all, as the receiver and the socket refer to it.
    owner_.reset();
    script_.reset();
    reports_.reset();
    socket_.reset();
}

}  // namespace plat::qt
