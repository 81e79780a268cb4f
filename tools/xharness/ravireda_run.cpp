/*
 * Starts the program under test with directories and a log of its own, finds its window, and reads
 * and writes its settings file. makeUserDirs comes first, since the constructors take its result;
 * they all delegate to the private one, which builds the environment and starts the process.
 * waitForWindow and output then work from that process's pid and log.
 */
#include "ravireda_run.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace xh {

UserDirs makeUserDirs(const XSession& session, const std::string& name) { return makeUserDirs(session.dir(), name); }

UserDirs makeUserDirs(const std::string& sessionDir, const std::string& name) {
    UserDirs d{sessionDir + "/" + name + "/config", sessionDir + "/" + name + "/runtime"};
    std::filesystem::create_directories(d.config);
    // XDG asks for a runtime directory that only its user can enter. The mode is set after
    // creation because create_directories leaves it to the umask.
    std::filesystem::create_directories(d.runtime);
    ::chmod(d.runtime.c_str(), 0700);
    return d;
}

RaviredaRun::RaviredaRun(const std::string& binary, const XSession& session, const UserDirs& dirs,
                         const Environment& extra)
    : RaviredaRun(binary, session.display(), session.dir(), dirs, extra) {}

RaviredaRun::RaviredaRun(const std::string& binary, const std::string& display, const std::string& dir,
                         const UserDirs& dirs, const Environment& extra)
    : RaviredaRun(std::vector<std::string>{binary}, display, dir, dirs, extra) {}

RaviredaRun::RaviredaRun(const std::vector<std::string>& command, const XSession& session, const UserDirs& dirs,
                         const Environment& extra)
    : RaviredaRun(command, session.display(), session.dir(), dirs, extra) {}

RaviredaRun::RaviredaRun(const std::vector<std::string>& command, const std::string& display, const std::string& dir,
                         const UserDirs& dirs, const Environment& extra) {
    // Shared by all runs in this test process, so a second run in the same directory logs to a new
    // file instead of appending to the first one's.
    static int counter = 0;
    log_ = dir + "/ravireda-" + std::to_string(++counter) + ".log";
    Environment env = {{"DISPLAY", display},
                       {"XDG_CONFIG_HOME", dirs.config},
                       {"XDG_RUNTIME_DIR", dirs.runtime},
                       {"HOME", dir},
                       {"WAYLAND_DISPLAY", ""},
                       {"QT_QPA_PLATFORM", ""},
                       {"QT_SCALE_FACTOR", ""},
                       {"QT_ACCESSIBILITY", "0"},
                       {"NO_AT_BRIDGE", "1"},
                       // Nothing answers there: Qt's accessibility bridge
                       // would otherwise have a session bus launched at the
                       // first activation (dbus-launch), and the program waits
                       // for it; stopped with the test, that bus stays behind.
                       {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir + "/no-session-bus"},
                       // Qt keeps caches alive to the end; a leak report would change the exit code.
                       {"ASAN_OPTIONS", "detect_leaks=0"}};
    // Applied last, so the caller's value wins over a default above, and an empty one removes that
    // variable from the child.
    for (const auto& [k, v] : extra) env[k] = v;
    process_ = ChildProcess(command, env, log_);
}

std::string RaviredaRun::output() const { return readFile(log_); }

std::optional<xcb_window_t> RaviredaRun::waitForWindow(XProbe& probe, const std::string& title,
                                                       std::chrono::milliseconds timeout) {
    std::optional<xcb_window_t> found;
    XProbe::waitFor(
        [&] {
            for (xcb_window_t w : probe.windowsNamed(title)) {
                // The title alone is not enough: another instance on the same display may carry it
                // too. The pid compared is that of the process started here.
                if (probe.pidOf(w) == pid() && probe.viewable(w)) {
                    found = w;
                    return true;
                }
            }
            // A program that has ended will show no window, so the wait stops early; found is then
            // still empty.
            return !process_.running();
        },
        timeout);
    return found;
}

Settings readSettings(const std::string& path) {
    Settings keys;
    std::ifstream in(path);
    std::string line;
    bool inWink = false;
    while (std::getline(in, line)) {
        // Without this, a file with CRLF line ends would never match "[WINK]", and its values
        // would keep the carriage return.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inWink = line == "[WINK]";
            continue;
        }
        auto eq = line.find('=');
        // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". Blanks are
        // kept, and a repeated key takes its last value.
        if (inWink && eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

void writeSettings(const std::string& path, const Settings& keys) {
    // Opening truncates the file, so other sections and keys absent from the map are lost.
    std::ofstream out(path);
    out << "[WINK]\n";
    for (const auto& [k, v] : keys) out << k << "=" << v << "\n";
}

}  // namespace xh
