// A private X server (Xvfb, or Xorg with several monitors, on a free
// display number) with or without a window manager (openbox unless another
// is asked for), in a scratch
// directory of its own; all of it is stopped and removed when the session
// ends.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "window_managers.h"
#include "xorg_monitors.h"

namespace xh {

struct SessionOptions {
    int width = 1024;
    int height = 768;
    bool windowManager = true;
    // Which one, by its name in windowManagers().
    std::string manager = "Openbox";
    // Without the Generic Event Extension the server sends no XInput 2
    // events (raw events included), as an old server would.
    bool xinput2Events = true;
    // Empty: one screen of width x height (Xvfb). Else Xorg with these
    // monitors, the screen their bounding box.
    std::vector<MonitorSpec> monitors;
};

class XSession {
public:
    explicit XSession(const SessionOptions& options = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // ":N"
    const std::string& display() const { return display_; }
    // A scratch directory for this session, removed at the end.
    const std::string& dir() const { return dir_; }
    const SessionOptions& options() const { return options_; }
    bool hasWindowManager() const {
        const WindowManager* wm = windowManagerNamed(options_.manager);
        return options_.windowManager && wm && !wm->none();
    }
    // Why the session did not start; empty when it runs.
    const std::string& error() const { return error_; }
    // The servers' own logs, for a failing test's message.
    std::string logs() const;
    // The X server's process.
    int serverPid() const { return server_.pid(); }

private:
    bool startServer();
    bool startWindowManager();

    SessionOptions options_;
    std::string dir_;
    std::string display_;
    std::string error_;
    ChildProcess server_;
    RunningWindowManager wm_;
};

// Reads a whole file; empty if it cannot.
std::string readFile(const std::string& path);

}  // namespace xh
