// The X server connection that Qt opened, and the small requests the
// backend makes on it directly: atoms, properties, geometry, the root window.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "geometry/geometry.h"

namespace plat::qt {

// The screen's 32-bit TrueColor visual, whose alpha a compositing manager
// honours; 0 when it has none.
xcb_visualid_t translucentVisualOf(const xcb_screen_t* screen);

class X11 {
public:
    // Qt's connection; QGuiApplication must exist.
    X11();

    xcb_connection_t* connection() const { return conn_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t* screen() const { return screen_; }

    xcb_atom_t atom(const char* name);
    // A property of 32-bit items (CARDINAL, WINDOW, ATOM...), empty if absent.
    std::vector<std::uint32_t> property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

    // Sends the window manager a request about `window` (an EWMH client
    // message of 32-bit items to the root window, as the protocol asks).
    // Not flushed.
    void askManager(xcb_window_t window, const char* request, std::array<std::uint32_t, 5> data = {});
    // Whether the window manager lists `hint` among the hints it supports
    // (_NET_SUPPORTED on the root window, asked now).
    bool managerSupports(const char* hint);

    // The root window's size in pixels, now.
    Size rootSize();
    // The window's position on the root window and its size, or nothing if
    // it is gone.
    std::optional<Rect> rootGeometry(xcb_window_t window);

    // The window's X border width (a manager may give our window one: bspwm
    // draws its frame so), or nothing if it is gone.
    std::optional<int> borderWidth(xcb_window_t window);
    // The window's outer rectangle on the root window: its area with its X
    // border around it.
    std::optional<Rect> outerGeometry(xcb_window_t window);

    // The root window's child that holds the window (the window manager's
    // frame, or the window itself), and where it is on the root window.
    xcb_window_t topLevel(xcb_window_t window);
    std::optional<Rect> topLevelGeometry(xcb_window_t window);

    // Whether the window is mapped and all its ancestors are.
    bool viewable(xcb_window_t window);

    // The window manager's check window, or 0 when no EWMH window manager runs.
    xcb_window_t windowManager();
    // Whether some client redirects the root window's children (a window
    // manager runs, EWMH or not: twm announces nothing).
    bool redirected();

    // Whether the server holds a pointer button down now (one round trip).
    bool buttonDown();

    void flush() { xcb_flush(conn_); }

private:
    xcb_connection_t* conn_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    std::map<std::string, xcb_atom_t> atoms_;
};

}  // namespace plat::qt
