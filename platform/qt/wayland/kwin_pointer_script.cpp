/*
 * Writes a small JavaScript program that reports the pointer's position over D-Bus, and has KWin
 * run it for as long as a KWinPointerScript object lives. load puts the text into a file, clears
 * the plugin name, then loads and starts the script; the destructor unloads it. The file is needed
 * only until the script has spoken, and spoke removes it. askLoaded is the one call that does not
 * block.
 */
#include "qt/wayland/kwin_pointer_script.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <cstdio>
#include <optional>
#include <utility>

#include "kernel/atomic_file.h"

namespace plat::qt {

namespace {
constexpr int kCallTimeoutMs = 3000;

// Only builds the message, so that the blocking calls and askLoaded's asynchronous one share the
// same address.
QDBusMessage scriptingCall(const char* method, const QList<QVariant>& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"),
                                                       QLatin1String(method));
    call.setArguments(args);
    return call;
}

// A call to KWin's scripting object; the reply (an error reply when it failed).
QDBusMessage callScripting(const std::string& bus, const char* method, const QList<QVariant>& args) {
    return QDBusConnection(QString::fromStdString(bus)).call(scriptingCall(method, args), QDBus::Block,
                                                             kCallTimeoutMs);
}
}  // namespace

// The script keeps one call in flight: while `busy`, moves are skipped, and the reply's callback
// calls send again to catch up. After 1000 ms without a reply the next move goes out anyway. A
// position equal to the last one sent is dropped, and one that comes too early waits for the
// timer: with an interval of 17 and the last report 5 ms ago, 12 ms. `n` grows with each report
// and is sealed with it; -1 stands where the buttons would be. `receiver` goes into the text
// unescaped, so it must be a plain bus name.
std::string kwinPointerScript(const std::string& receiver, const SealKey& key, int intervalMs) {
    // cursorPos is whole pixels in KWin 5 and fractional in KWin 6.
    return "// Ravireda's pointer feed, for the copy of Ravireda at " + receiver +
           " only.\n"
           "(function () {\n"
           "    var receiver = \"" + receiver + "\", interval = " + std::to_string(intervalMs) +
           ";\n"
           "    var n = 0, busy = false, busySince = 0, sentAt = -1e9, sent = \"\", later = new QTimer();\n" +
           sealerScript(key) +
           "    function send() {\n"
           "        var now = Date.now();\n"
           "        if (busy && now - busySince < 1000) return;\n"
           "        var p = workspace.cursorPos, x = Math.round(p.x), y = Math.round(p.y), key = x + \",\" + y;\n"
           "        if (key === sent) return;\n"
           "        if (now - sentAt < interval) {\n"
           "            if (!later.active) later.start(Math.max(1, interval - (now - sentAt)));\n"
           "            return;\n"
           "        }\n"
           "        var size = workspace.virtualScreenSize || {width: 0, height: 0};\n"
           "        busy = true;\n"
           "        busySince = sentAt = now;\n"
           "        sent = key;\n"
           "        n += 1;\n"
           "        var w = seal(n, [x, y, size.width, size.height, -1]);\n"
           "        callDBus(receiver, \"/org/ravireda/Pointer\", \"org.ravireda.PointerFeed\", \"Moved\",\n"
           "                 n, w[0], w[1], w[2], w[3], w[4], w[5], function () { busy = false; send(); });\n"
           "    }\n"
           "    later.singleShot = true;\n"
           "    later.timeout.connect(send);\n"
           "    workspace.cursorPosChanged.connect(send);\n"
           "    send();\n"
           "})();\n";
}

std::unique_ptr<KWinPointerScript> KWinPointerScript::load(const std::string& bus, const std::string& receiver,
                                                           const std::string& dir, const SealKey& key,
                                                           int intervalMs, std::string& error) {
    std::string file = dir + "/ravireda-pointer.js";
    std::string text = kwinPointerScript(receiver, key, intervalMs);
    // Ignores what the file held, so one left by an earlier run is simply replaced.
    auto write = [&](kernel::ReadResult, const std::string&) { return std::optional<std::string>(text); };
    if (kernel::updateFileAtomically(file, write, kernel::LockWait::none()) == kernel::UpdateResult::Failed) {
        error = "cannot write " + file;
        return nullptr;
    }
    // A copy that was killed left its script running under the same name.
    callScripting(bus, "unloadScript", {QString::fromLatin1(kPluginName)});
    QDBusMessage loaded =
        callScripting(bus, "loadScript", {QString::fromStdString(file), QString::fromLatin1(kPluginName)});
    // `ok` stays false for an error, an empty reply or a value that is no number; KWin answers
    // with a negative number when it refuses, as for a name already loaded.
    bool ok = false;
    int id = loaded.type() == QDBusMessage::ReplyMessage && !loaded.arguments().isEmpty()
                 ? loaded.arguments().constFirst().toInt(&ok)
                 : -1;
    if (!ok || id < 0) {
        error = loaded.type() == QDBusMessage::ErrorMessage ? loaded.errorMessage().toStdString()
                                                            : "KWin would not load the script";
        // No object owns the file yet, so it is removed by hand here.
        std::remove(file.c_str());
        return nullptr;
    }
    // Made before the start, so that a failure there unloads the script and removes the file
    // through the destructor.
    std::unique_ptr<KWinPointerScript> script(new KWinPointerScript(bus, file));
    // loadScript only registers the script; this call makes KWin run it.
    QDBusMessage started = callScripting(bus, "start", {});
    if (started.type() == QDBusMessage::ErrorMessage) {
        error = started.errorMessage().toStdString();
        return nullptr;
    }
    return script;
}

KWinPointerScript::~KWinPointerScript() {
    callScripting(bus_, "unloadScript", {QString::fromLatin1(kPluginName)});
    // Removes the file in case the script never reported.
    spoke();
}

void KWinPointerScript::spoke() {
    // An empty name means the file is already gone, so repeated calls do nothing.
    if (file_.empty()) return;
    std::remove(file_.c_str());
    file_.clear();
}

// Returns at once; `answer` runs later from the event loop. If `owner` is destroyed first, the
// watcher goes with it and `answer` is not called.
void KWinPointerScript::askLoaded(const std::string& bus, QObject* owner, std::function<void(bool)> answer) {
    QDBusConnection connection(QString::fromStdString(bus));
    auto* watcher = new QDBusPendingCallWatcher(
        connection.asyncCall(scriptingCall("isScriptLoaded", {QString::fromLatin1(kPluginName)}), kCallTimeoutMs),
        owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* w) {
                         QDBusPendingReply<bool> reply = *w;
                         // An error is not passed on, so a caller must not count on being
                         // answered.
                         if (!reply.isError()) answer(reply.value());
                         w->deleteLater();
                     });
}

}  // namespace plat::qt
