// Which requests one client of the X server makes, seen through the RECORD
// extension on connections of its own. A test learns so what leaves no
// mark on the screen: that the program took a press and started its move
// loop is its request for the pointer grab.
#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace xh {

class RequestWatch {
public:
    // Watches the client that owns `window` for USER request `opcode`
    // (XCB_GRAB_POINTER, say) from now on.
    RequestWatch(const std::string& display, xcb_window_t window, std::uint8_t opcode);
    ~RequestWatch();
    RequestWatch(const RequestWatch&) = delete;
    RequestWatch& operator=(const RequestWatch&) = delete;

    // Why the watch does not run; empty when it does.
    const std::string& error() const { return error_; }
    // How many such requests the client made so far.
    int count() const { return count_.load(); }

private:
    void read();

    std::string error_;
    xcb_connection_t* control_ = nullptr;
    xcb_connection_t* data_ = nullptr;
    std::uint32_t context_ = 0;
    std::atomic<int> count_{0};
    std::atomic<bool> started_{false};
    std::atomic<bool> stopped_{false};
    std::thread reader_;
};

}  // namespace xh
