// A client that holds presses on a window the way a window manager that
// focuses on click does: a passive, synchronous grab of the left and right buttons on
// the window, and each press handed on to the window's own client
// (AllowEvents ReplayPointer) only after `delay`, as a manager on a loaded
// machine does. By then the program has learnt of the press from the
// server's record of the device and acted on it: the replay comes after.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace xh {

class LateReplay {
public:
    LateReplay(const std::string& display, xcb_window_t window, std::chrono::milliseconds delay);
    ~LateReplay();
    LateReplay(const LateReplay&) = delete;
    LateReplay& operator=(const LateReplay&) = delete;

    // Why the grab is not held; empty when it is.
    const std::string& error() const { return error_; }
    // How many presses were handed on so far.
    int replayed() const { return replayed_.load(); }

private:
    void run();

    std::string error_;
    xcb_connection_t* c_ = nullptr;
    std::chrono::milliseconds delay_;
    std::atomic<int> replayed_{0};
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

}  // namespace xh
