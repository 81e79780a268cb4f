// A private X server with several monitors: Xorg with the dummy video
// driver, one RandR output per monitor, each given its size and place with
// xrandr. RandR clients (Qt, xrandr) and Xinerama clients (openbox) see the
// monitors as separate; the root window is their bounding box.
#pragma once

#include <string>
#include <vector>

#include "child_process.h"

namespace xh {

struct MonitorSpec {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool primary = false;  // none marked: the first
};

// Starts the server in `dir` (its configuration and logs go there) on a free
// display number, with `monitors` set. Returns an empty string and fills
// `server` and `display` (":N"), or says why it could not. Runs as any
// user: Debian's Xorg is not set-user-ID (without xserver-xorg-legacy's
// wrapper), so it takes a configuration and a log file of the caller's.
std::string startMonitorServer(const std::string& dir, const std::vector<MonitorSpec>& monitors,
                               ChildProcess& server, std::string& display);

// Gives the running server these monitors, as a user's xrandr call would: a
// monitor plugged in, unplugged or moved. The root window grows or shrinks
// to their bounding box. Returns an empty string or what went wrong.
std::string setMonitors(const std::string& dir, const std::string& display, const std::vector<MonitorSpec>& monitors);

// The server's log, for a failing test's message.
std::string monitorServerLog(const std::string& dir);

}  // namespace xh
