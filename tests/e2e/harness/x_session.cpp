#include "x_session.h"

#include <poll.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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
    wm_.stop();
    server_.stop();
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string XSession::logs() const {
    return "--- Xvfb ---\n" + readFile(dir_ + "/xvfb.log") + wm_.logs();
}

bool XSession::startServer() {
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "pipe failed";
        return false;
    }
    std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    if (!options_.xinput2Events) args.insert(args.end(), {"-extension", "Generic Event Extension"});
    server_ = ChildProcess(args, {}, dir_ + "/xvfb.log", fds[1]);
    ::close(fds[1]);
    // The server writes its display number once it accepts connections.
    std::string number;
    auto end = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buf[32];
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
            if (number.find('\n') != std::string::npos) break;
        }
        if (!server_.running()) break;
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        error_ = "Xvfb did not start (is it installed? scripts/deps installs it)\n" + logs();
        return false;
    }
    display_ = ":" + number;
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
