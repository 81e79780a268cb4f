// The active grab of the pointer for a window: every pointer event goes to
// it until the grab is let go. Asked as a core grab first. The press on
// the window may have made an implicit XInput 2 grab for our own client
// (Qt selects XInput 2 button events on its windows), and the server
// refuses a core grab of a device under a grab of another kind, even to
// the client that holds it (AlreadyGrabbed until the release: seen on
// Debian 13's XWayland 24 under KWin 6 and GNOME Shell 48, where the
// server's grab log names the program as the holder); then it is asked
// again as an XInput 2 grab of the client's pointer, which takes that
// grab over.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>

namespace plat::qt {

class PointerGrab {
public:
    // Grabs the pointer for `window` on `c`: button presses and releases
    // and motions, the pointer and keyboard going on as usual. True when
    // held.
    bool take(xcb_connection_t* c, xcb_window_t window);
    // Lets go of a grab that take() got; nothing otherwise.
    void release(xcb_connection_t* c);
    bool held() const { return kind_ != Kind::None; }

private:
    enum class Kind { None, Core, XInput2 };
    Kind kind_ = Kind::None;
    std::uint16_t device_ = 0;
};

}  // namespace plat::qt
