/*
 * Writes a JavaScript pointer feed to a file and has KWin run it through its scripting object on
 * the session bus. `load` goes in a fixed order: write the file, unload any script of the same
 * name, load the new one, start it. Once loading has succeeded, a KWinPointerScript owns both the
 * script and the file, and its destructor takes them away.
 */
#include "qt/wayland/kwin_pointer_script.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>
#include <optional>
#include <utility>

#include "kernel/atomic_file.h"

namespace plat::qt {

namespace {
constexpr int kCallTimeoutMs = 3000;

// A call to KWin's scripting object; the reply (an error reply when it failed).
QDBusMessage callScripting(const std::string& bus, const char* method, const QList<QVariant>& args) {
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                                       QStringLiteral("org.kde.kwin.Scripting"),
                                                       QLatin1String(method));
    // The call waits for its reply, so each step is finished or has failed before the next is
    // sent.
    call.setArguments(args);
    return QDBusConnection(QString::fromStdString(bus)).call(call, QDBus::Block, kCallTimeoutMs);
}
}  // namespace

// While a call is unanswered `busy` holds further ones back, and the answer's callback runs `send`
// again with the position of that moment. If 10,20 is in flight while the pointer passes 11,20 and
// stops at 15,22, only 15,22 goes out next. `sent` ends the chain when nothing has moved.
// `receiver` lands inside a JavaScript string as it stands, so it must hold no quote or backslash;
// a unique bus name has neither.
std::string kwinPointerScript(const std::string& receiver) {
    // cursorPos is whole pixels in KWin 5 and fractional in KWin 6.
    return "// Ravireda's pointer feed, for the copy of Ravireda at " + receiver +
           " only.\n"
           "(function () {\n"
           "    var receiver = \"" + receiver + "\", busy = false, sent = \"\";\n"
           "    function send() {\n"
           "        var p = workspace.cursorPos, x = Math.round(p.x), y = Math.round(p.y), key = x + \",\" + y;\n"
           "        if (busy || key === sent) return;\n"
           "        var size = workspace.virtualScreenSize || {width: 0, height: 0};\n"
           "        busy = true;\n"
           "        sent = key;\n"
           "        callDBus(receiver, \"/org/ravireda/Pointer\", \"org.ravireda.PointerFeed\", \"Moved\",\n"
           "                 x, y, size.width, size.height, -1, function () { busy = false; send(); });\n"
           "    }\n"
           "    workspace.cursorPosChanged.connect(send);\n"
           "    send();\n"
           "})();\n";
}

std::unique_ptr<KWinPointerScript> KWinPointerScript::load(const std::string& bus, const std::string& receiver,
                                                           const std::string& dir, std::string& error) {
    std::string file = dir + "/ravireda-pointer.js";
    std::string text = kwinPointerScript(receiver);
    // Ignores what the file held before, since an older text names another copy's bus address.
    auto write = [&](kernel::ReadResult, const std::string&) { return std::optional<std::string>(text); };
    if (kernel::updateFileAtomically(file, write, kernel::LockWait::none()) == kernel::UpdateResult::Failed) {
        error = "cannot write " + file;
        return nullptr;
    }
    // A copy that was killed left its script running under the same name.
    callScripting(bus, "unloadScript", {QString::fromLatin1(kPluginName)});
    QDBusMessage loaded =
        callScripting(bus, "loadScript", {QString::fromStdString(file), QString::fromLatin1(kPluginName)});
    bool ok = false;
    // toInt gives 0 for a value that is no number, and 0 would pass as an id, so `ok` must be
    // tested too. It stays false when the reply is an error or empty.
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
    // From here on, returning null is enough to clean up: the destructor unloads the script and
    // deletes the file.
    std::unique_ptr<KWinPointerScript> script(new KWinPointerScript(bus, file));
    QDBusMessage started = callScripting(bus, "start", {});
    if (started.type() == QDBusMessage::ErrorMessage) {
        error = started.errorMessage().toStdString();
        return nullptr;
    }
    return script;
}

KWinPointerScript::~KWinPointerScript() {
    callScripting(bus_, "unloadScript", {QString::fromLatin1(kPluginName)});
    std::remove(file_.c_str());
}

}  // namespace plat::qt
