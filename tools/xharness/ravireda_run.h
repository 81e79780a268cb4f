// Ravireda started in a test session with a settings directory and a
// runtime directory of its own.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_probe.h"
#include "x_session.h"

namespace xh {

using Settings = std::map<std::string, std::string>;

// The directories one "user" of the program has in a session.
struct UserDirs {
    std::string config;   // XDG_CONFIG_HOME: ravireda.ini lives here
    std::string runtime;  // XDG_RUNTIME_DIR: the instance lock lives here
    std::string settingsFile() const { return config + "/ravireda.ini"; }
};

UserDirs makeUserDirs(const XSession& session, const std::string& name = "user");
UserDirs makeUserDirs(const std::string& sessionDir, const std::string& name = "user");

class RaviredaRun {
public:
    // `binary` is build/ravireda; `extra` adds to the environment.
    RaviredaRun(const std::string& binary, const XSession& session, const UserDirs& dirs,
                const Environment& extra = {});
    // In a session of another kind: its X display and scratch directory.
    RaviredaRun(const std::string& binary, const std::string& display, const std::string& dir, const UserDirs& dirs,
                const Environment& extra = {});
    // Through a command that starts the program in its turn (the program's
    // path and arguments among its own).
    RaviredaRun(const std::vector<std::string>& command, const XSession& session, const UserDirs& dirs,
                const Environment& extra = {});

    ChildProcess& process() { return process_; }
    int pid() const { return process_.pid(); }
    // What the program wrote on stdout and stderr.
    std::string output() const;
    // The program's viewable window titled `title`, once it shows.
    std::optional<xcb_window_t> waitForWindow(XProbe& probe, const std::string& title = "Ravireda",
                                              std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));

private:
    RaviredaRun(const std::vector<std::string>& command, const std::string& display, const std::string& dir,
                const UserDirs& dirs, const Environment& extra);
    std::string log_;
    ChildProcess process_;
};

// The keys of section [WINK] of a settings file.
Settings readSettings(const std::string& path);
void writeSettings(const std::string& path, const Settings& keys);

}  // namespace xh
