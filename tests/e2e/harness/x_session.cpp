/*
 * Brings up a private X display for a test and tears it down again. The constructor works in a
 * fixed order, because each step needs the one before: a scratch directory for logs, then a
 * display server whose name lands in display_, then openbox on that display if the options ask for
 * it. A step that fails leaves its reason in error_ instead of throwing, and a failed directory or
 * server ends the sequence there. The destructor stops the processes and deletes the directory,
 * logs included.
 */
#include "x_session.h"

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

// Openbox announces itself before it handles map requests, and one that
// comes in between is lost: it is ready once it has mapped a window.
bool wmMapsWindows(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool mapped = false;
    if (!xcb_connection_has_error(c)) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        xcb_map_window(c, w);
        // At most 25 looks, 20 ms apart, so roughly half a second per call. Waiting for the first
        // reply also flushes the queued create and map requests to the server.
        for (int i = 0; i < 25 && !mapped; ++i) {
            std::this_thread::sleep_for(20ms);
            auto* a = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            mapped = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(a);
        }
        xcb_destroy_window(c, w);
        xcb_flush(c);
    }
    xcb_disconnect(c);
    return mapped;
}

bool wmRunning(const std::string& display) {
    xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
    bool found = false;
    if (!xcb_connection_has_error(c)) {
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        // The length leaves out the terminating zero: 24 characters from an array of 25.
        auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (a) {
            auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1),
                                             nullptr);
            // One window id is 4 bytes; a root without the property gives a reply of length 0.
            found = p && xcb_get_property_value_length(p) == 4;
            std::free(p);
            std::free(a);
        }
    }
    xcb_disconnect(c);
    return found;
}
}  // namespace

// A file that cannot be opened reads as an empty string, so logs() also works before openbox has
// written anything.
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
    if (options_.windowManager) startWindowManager();
}

XSession::~XSession() {
    // The window manager is a client of the server, so it goes first. The directory goes last, as
    // it holds their logs; the error_code overload keeps a failed removal from throwing out of the
    // destructor.
    wm_.stop();
    server_.stop();
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

std::string XSession::logs() const {
    std::string server = options_.monitors.empty() ? "--- Xvfb ---\n" + readFile(dir_ + "/xvfb.log")
                                                   : "--- Xorg ---\n" + monitorServerLog(dir_);
    return server + "--- openbox ---\n" + readFile(dir_ + "/openbox.log");
}

bool XSession::startServer() {
    if (!options_.monitors.empty()) {
        // An empty string from startMonitorServer means success.
        error_ = startMonitorServer(dir_, options_.monitors, server_, display_);
        return error_.empty();
    }
    std::string screen = std::to_string(options_.width) + "x" + std::to_string(options_.height) + "x24";
    // With -noreset the server keeps its state when its last client disconnects, as the
    // short-lived probes below do.
    std::vector<std::string> args = {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    if (!options_.xinput2Events) args.insert(args.end(), {"-extension", "Generic Event Extension"});
    args.push_back("-displayfd");
    display_ = startDisplayServer(args, dir_ + "/xvfb.log", server_);
    if (display_.empty()) {
        error_ = "Xvfb did not start (is it installed? scripts/deps installs it)\n" + logs();
        return false;
    }
    return true;
}

bool XSession::startWindowManager() {
    std::filesystem::create_directories(dir_ + "/wm-home");
    // Home and XDG directories inside the scratch directory keep the user's own openbox
    // configuration out of the session.
    wm_ = ChildProcess({"openbox", "--sm-disable"},
                       {{"DISPLAY", display_}, {"HOME", dir_ + "/wm-home"}, {"XDG_CONFIG_HOME", dir_ + "/wm-home"},
                        {"XDG_CACHE_HOME", dir_ + "/wm-home"}},
                       dir_ + "/openbox.log");
    auto end = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < end) {
        // The order matters: with no manager running, the server maps a window by itself, so
        // wmMapsWindows proves something only after wmRunning has found one.
        if (wmRunning(display_) && wmMapsWindows(display_)) return true;
        if (!wm_.running()) break;
        std::this_thread::sleep_for(20ms);
    }
    error_ = "openbox did not start (is it installed? scripts/deps installs it)\n" + logs();
    return false;
}

}  // namespace xh
