/*
 * Brings up a test's display in a fixed order: scratch directory, X server, window manager. Each
 * step needs the one before, so the first failure leaves its reason in error_ and skips the rest.
 * The constructor reports failure only that way, so callers check error() before using the
 * display. The destructor undoes the steps in reverse and also copes with a session that started
 * only partly.
 */
#include "x_session.h"

#include <unistd.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace xh {

namespace {
using namespace std::chrono_literals;
}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

XSession::XSession(const SessionOptions& options) : options_(options) {
    char templ[] = "/tmp/ravireda-e2e-XXXXXX";
    if (!::mkdtemp(templ)) {
        error_ = "cannot make a scratch directory";
        return;
    }
    dir_ = templ;
    if (!startServer()) return;
    if (options_.windowManager && !startWindowManager()) return;
}

XSession::~XSession() {
    // The window manager is a client of the server, so it stops first. The directory goes last, as
    // the server's log is in it.
    wm_.stop();
    server_.stop();
    if (!dir_.empty()) {
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string XSession::logs() const {
    std::string server = options_.monitors.empty() ? "--- Xvfb ---\n" + readFile(dir_ + "/xvfb.log")
                                                   : "--- Xorg ---\n" + monitorServerLog(dir_);
    return server + wm_.logs();
}

bool XSession::startServer() {
    if (!options_.monitors.empty()) {
        error_ = startMonitorServer(dir_, options_.monitors, server_, display_);
        return error_.empty();
    }
    std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    // Without -noreset the server would reset itself whenever its last client disconnects, losing
    // its state between one client and the next.
    std::vector<std::string> args = {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (!options_.xinput2Events) args.insert(args.end(), {"-extension", "Generic Event Extension"});
    args.push_back("-displayfd");
    display_ = startDisplayServer(args, dir_ + "/xvfb.log", server_);
    if (display_.empty()) {
        // The log is copied into the message now, because the directory holding it goes away with
        // the session.
        error_ = "Xvfb did not start (is it installed? scripts/deps installs it)\n" + logs();
        return false;
    }
    return true;
}

bool XSession::startWindowManager() {
    const WindowManager* wm = windowManagerNamed(options_.manager);
    if (!wm) {
        error_ = "no window manager named " + options_.manager;
        return false;
    }
    wm_ = RunningWindowManager(*wm, display_, dir_);
    error_ = wm_.error();
    return error_.empty();
}

}  // namespace xh
