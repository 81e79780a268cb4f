// A connection of our own to the display Qt uses, beside Qt's: for
// requests and events that must not wait behind Qt's, or that another
// thread makes. Closed when it goes.
#pragma once

#include <xcb/xcb.h>

#include <memory>

namespace plat::qt {

class ExtraConnection {
public:
    // Opens the connection (DISPLAY); null when that fails.
    static std::unique_ptr<ExtraConnection> open();
    ~ExtraConnection();
    ExtraConnection(const ExtraConnection&) = delete;
    ExtraConnection& operator=(const ExtraConnection&) = delete;

    xcb_connection_t* connection() const { return c_; }
    // The root window of the display's default screen.
    xcb_window_t root() const { return root_; }

private:
    ExtraConnection(xcb_connection_t* c, xcb_window_t root) : c_(c), root_(root) {}
    xcb_connection_t* c_;
    xcb_window_t root_;
};

}  // namespace plat::qt
