// XInput 2 raw pointer events: whether a connection's server has them,
// and asking for them on the root window.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace plat::qt {

// The XInput version a server speaks.
struct XInputVersion {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    // From 2.1 on raw events come while another program holds a grab too.
    bool rawDuringGrabs() const { return major > 2 || minor >= 1; }
};

// The XInput 2 version of the server behind `c`, asking for `wantMinor`
// of 2 (a connection that announced a version already keeps it); none
// when the server has no XInput 2 or no Generic Event Extension, through
// which XInput 2 events travel.
std::optional<XInputVersion> xinput2Version(xcb_connection_t* c, std::uint16_t wantMinor);

// Asks for XInput 2 raw motions and button presses and releases of every
// master pointer, on `root` of `c`: the cookie of the checked request.
// With `on` false, asks for none of them any more; with `checked` false
// the request is sent unchecked (the cookie is of no use then).
xcb_void_cookie_t selectRawPointerEvents(xcb_connection_t* c, xcb_window_t root, bool on = true, bool checked = true);

}  // namespace plat::qt
