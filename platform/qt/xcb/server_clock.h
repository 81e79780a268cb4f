// The X server's clock: the time the server stamps on its events, now.
// The server has no request that tells it; a change of a property tells it
// in the PropertyNotify that answers it. The change is an empty append to
// an unmapped window of a connection of our own, so that Qt's events are
// neither read nor held up while the answer is waited for.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "qt/xcb/extra_connection.h"

namespace plat::qt {

class ServerClock {
public:
    // Null when no connection of our own can be opened.
    static std::unique_ptr<ServerClock> open();
    ~ServerClock();
    ServerClock(const ServerClock&) = delete;
    ServerClock& operator=(const ServerClock&) = delete;

    // The server's time now (one round trip); nothing if the server is gone.
    std::optional<std::uint32_t> now();

private:
    ServerClock(std::unique_ptr<ExtraConnection> c, xcb_window_t window, xcb_atom_t property)
        : c_(std::move(c)), window_(window), property_(property) {}
    std::unique_ptr<ExtraConnection> c_;
    xcb_window_t window_;
    xcb_atom_t property_;
};

// Whether server time `a` is not later than `b` (the clock wraps after 49 days).
inline bool notLater(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) <= 0; }

}  // namespace plat::qt
