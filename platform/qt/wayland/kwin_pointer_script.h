// Ravireda's own KWin script, which tells this copy where the pointer is
// (`PointerFeed`): loaded over the session bus when the program starts on a
// KDE Plasma Wayland session (KWin's org.kde.kwin.Scripting, which asks the
// user nothing) and unloaded when it ends. The script is written for this
// copy's unique bus name into the runtime directory; it sends on every
// motion, one call at a time (the next once the last is answered), so when
// the copy is gone without unloading it (killed) the script falls silent
// after one unanswered call, and the next copy replaces it under the same
// plugin name. KWin 5.27 and KWin 6 (the script reads no API that differs).
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace plat::qt {

// The script's text, sending to `receiver` (a unique bus name).
std::string kwinPointerScript(const std::string& receiver);

class KWinPointerScript {
public:
    static constexpr const char* kPluginName = "ravireda-pointer";

    // Replaces a script of that name left by an earlier copy, writes the
    // script into `dir` and has KWin load and run it. Null, with the reason
    // in `error`, when KWin refuses.
    static std::unique_ptr<KWinPointerScript> load(const std::string& bus, const std::string& receiver,
                                                   const std::string& dir, std::string& error);
    // Unloads the script and removes its file.
    ~KWinPointerScript();
    KWinPointerScript(const KWinPointerScript&) = delete;
    KWinPointerScript& operator=(const KWinPointerScript&) = delete;

private:
    KWinPointerScript(std::string bus, std::string file) : bus_(std::move(bus)), file_(std::move(file)) {}
    std::string bus_;
    std::string file_;
};

}  // namespace plat::qt
