#include "qt/wayland/compositor_pointer.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "kernel/atomic_file.h"

namespace plat::qt {

namespace {
constexpr int kCallTimeoutMs = 3000;
const char* const kShellService = "org.ravireda.Pointer";

std::string ownerOf(const QDBusConnection& bus, const char* name) {
    QDBusReply<QString> owner = bus.interface()->serviceOwner(QLatin1String(name));
    return owner.isValid() ? owner.value().toStdString() : std::string();
}

std::string runtimeDir() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return dir && *dir ? dir : "/tmp";
}
}  // namespace

std::string CompositorPointer::extensionNotice() {
    return std::string("On GNOME's Wayland session the eyes follow the pointer only over X11 windows until "
                       "Ravireda's GNOME Shell extension is enabled. To enable it, run\n\n"
                       "    gnome-extensions enable ") +
           kExtensionUuid + "\n\nand log out and in again: GNOME Shell loads extensions only when it starts.";
}

std::string CompositorPointer::extensionNote() {
    return std::string("Here the eyes follow the pointer over X11 windows only. To have them follow it "
                       "everywhere, run \"gnome-extensions enable ") +
           kExtensionUuid + "\" and log in again.";
}

bool CompositorPointer::firstNotice() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string dir = state && *state ? state : home && *home ? std::string(home) + "/.local/state" : "";
    if (dir.empty()) return true;
    dir += "/ravireda";
    std::string mark = dir + "/told-of-the-gnome-shell-extension";
    // Only the copy that makes the mark tells; without a place to remember
    // it the box would come at every start: then never.
    auto make = [](kernel::ReadResult was, const std::string&) {
        return was == kernel::ReadResult::Missing ? std::optional<std::string>(extensionNotice() + "\n")
                                                  : std::nullopt;
    };
    return kernel::makeDirectories(dir) &&
           kernel::updateFileAtomically(mark, make, kernel::LockWait::none()) == kernel::UpdateResult::Replaced;
}

bool CompositorPointer::waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return (display && *display) || (type && std::strcmp(type, "wayland") == 0);
}

namespace {
const char* const kElsewhere =
    "ravireda: on this Wayland session the eyes follow the pointer only while it is over X11 windows";

QDBusMessage shellCall(const char* member) {
    return QDBusMessage::createMethodCall(QLatin1String(kShellService), QStringLiteral("/org/ravireda/Pointer"),
                                          QStringLiteral("org.ravireda.Pointer"), QLatin1String(member));
}
}  // namespace

std::unique_ptr<CompositorPointer> CompositorPointer::start(std::function<Size()> rootSize,
                                                            std::function<void()> news, Notice& notice) {
    notice = Notice::None;
    if (!waylandSession()) return nullptr;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "%s (no session bus to ask the compositor).\n", kElsewhere);
        return nullptr;
    }
    std::unique_ptr<CompositorPointer> self(new CompositorPointer);
    self->bus_ = bus.name().toStdString();
    bool fed = false;
    if (std::string kwin = ownerOf(bus, "org.kde.KWin"); !kwin.empty())
        fed = self->startKWin(kwin, std::move(rootSize), std::move(news));
    else if (std::string shell = ownerOf(bus, "org.gnome.Shell"); !shell.empty())
        fed = self->startShell(shell, std::move(rootSize), std::move(news), notice);
    else
        std::fprintf(stderr, "%s (the compositor offers no pointer feed: KDE Plasma and GNOME Shell do).\n",
                     kElsewhere);
    return fed ? std::move(self) : nullptr;
}

bool CompositorPointer::startKWin(const std::string& kwin, std::function<Size()> rootSize,
                                  std::function<void()> news) {
    feed_ = PointerFeed::serve(bus_, kwin, std::move(rootSize), std::move(news));
    std::string error = feed_ ? "" : "cannot serve the pointer feed on the session bus";
    std::string unique = QDBusConnection(QString::fromStdString(bus_)).baseService().toStdString();
    if (feed_) script_ = KWinPointerScript::load(bus_, unique, runtimeDir(), error);
    if (!script_) std::fprintf(stderr, "%s: KWin did not take Ravireda's script (%s).\n", kElsewhere, error.c_str());
    return script_ != nullptr;
}

bool CompositorPointer::startShell(const std::string& shell, std::function<Size()> rootSize,
                                   std::function<void()> news, Notice& notice) {
    QDBusConnection bus(QString::fromStdString(bus_));
    if (ownerOf(bus, kShellService).empty()) {
        std::fprintf(stderr, "ravireda: %s\n", extensionNotice().c_str());
        notice = Notice::ShellExtensionMissing;
        return false;
    }
    feed_ = PointerFeed::serve(bus_, shell, std::move(rootSize), std::move(news));
    if (!feed_) {
        std::fprintf(stderr, "%s (cannot serve the pointer feed on the session bus).\n", kElsewhere);
        return false;
    }
    QDBusMessage reply = bus.call(shellCall("Subscribe"), QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "%s: Ravireda's GNOME Shell extension refused (%s).\n", kElsewhere,
                     reply.errorMessage().toUtf8().constData());
        return false;
    }
    subscribed_ = true;
    // The shell disables its extensions while the screen is locked and
    // enables them again after: the extension comes back serving no one.
    shellWatch_ = std::make_unique<QDBusServiceWatcher>(QLatin1String(kShellService), bus,
                                                        QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(shellWatch_.get(), &QDBusServiceWatcher::serviceRegistered, shellWatch_.get(), [this] {
        QDBusConnection(QString::fromStdString(bus_)).call(shellCall("Subscribe"), QDBus::NoBlock);
    });
    return true;
}

CompositorPointer::~CompositorPointer() {
    shellWatch_.reset();
    script_.reset();
    // The extension stops when this copy's bus name goes too; this only says it sooner.
    if (subscribed_) QDBusConnection(QString::fromStdString(bus_)).call(shellCall("Unsubscribe"), QDBus::NoBlock);
}

}  // namespace plat::qt
