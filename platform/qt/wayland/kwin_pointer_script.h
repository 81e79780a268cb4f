// Ravireda's own KWin script, which tells this copy where the pointer is
// (`KWinReports`, `PointerFeed`): loaded over the session bus when the
// program starts on a KDE Plasma Wayland session (KWin's
// org.kde.kwin.Scripting, which asks the user nothing), again whenever it
// is found gone, and unloaded when the program ends or the screen locks.
// The script is written for this copy's unique bus name, with a key of its
// own (`sealed_reports.h`), into the runtime directory, and the file is
// removed once the script has spoken. It reports on `cursorPosChanged`, at
// most once per refresh interval (a timer sends the last position of a
// faster burst), one call at a time (the next once the last is answered,
// or a second after it was sent, so that a call KWin never sees answered,
// a stopped program's, does not silence it). A copy gone without unloading
// it (killed) leaves a script that calls nobody; the next copy replaces it
// under the same plugin name. KWin 5.27 and KWin 6 (the script reads no
// API that differs).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "qt/wayland/sealed_reports.h"

class QObject;

namespace plat::qt {

// The script's text, sending to `receiver` (a unique bus name) sealed under
// `key`, at most once every `intervalMs`.
std::string kwinPointerScript(const std::string& receiver, const SealKey& key, int intervalMs);

class KWinPointerScript {
public:
    static constexpr const char* kPluginName = "ravireda-pointer";

    // Replaces a script of that name left by an earlier copy, writes the
    // script into `dir` and has KWin load and run it. Null, with the reason
    // in `error`, when KWin refuses.
    static std::unique_ptr<KWinPointerScript> load(const std::string& bus, const std::string& receiver,
                                                   const std::string& dir, const SealKey& key, int intervalMs,
                                                   std::string& error);
    // Unloads the script and removes its file.
    ~KWinPointerScript();
    KWinPointerScript(const KWinPointerScript&) = delete;
    KWinPointerScript& operator=(const KWinPointerScript&) = delete;

    // The script has spoken: KWin has read the file, which goes.
    void spoke();

    // Whether KWin has a script of the plugin name loaded; asked on `bus`
    // without waiting, `answer` called on the program's thread (not when
    // KWin does not answer).
    static void askLoaded(const std::string& bus, QObject* owner, std::function<void(bool)> answer);

private:
    KWinPointerScript(std::string bus, std::string file) : bus_(std::move(bus)), file_(std::move(file)) {}
    std::string bus_;
    std::string file_;
};

}  // namespace plat::qt
