// Under XWayland a popup menu's pointer grab holds only while the pointer
// is over an X window: a click on a Wayland window or on the bare desktop
// goes to the compositor, the menu stays open and takes the next press.
// While it lives, a ClickCatcher covers the whole screen with a window of
// ours that shows nothing (32-bit, every pixel transparent) and is mapped
// below the menu, so that every click outside the menu lands on an X
// window and the toolkit's grab closes the menu as on X11. Only on a
// Wayland session, and only where the screen has a 32-bit visual.
//
// The press that closes the menu lands on the catcher: the compositor
// sends the release to the surface that took the press, and a surface
// gone before it leaves XWayland's button held for every X program. So a
// catcher whose menu closed while a button is held stays (ClosingCatcher)
// until XWayland has the release.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>

#include "qt/xcb/x11.h"

namespace plat::qt {

class ClickCatcher {
public:
    // Maps the catcher when `wanted`; otherwise does nothing.
    ClickCatcher(X11& x11, bool wanted);
    ~ClickCatcher();
    ClickCatcher(const ClickCatcher&) = delete;
    ClickCatcher& operator=(const ClickCatcher&) = delete;

    // Whether it covers the screen (it was wanted and could be).
    bool shown() const { return window_ != 0; }

private:
    X11& x11_;
    xcb_window_t window_ = 0;
    xcb_colormap_t colormap_ = 0;
};

// The program's loop looks again (lookAgain) at every turn while one is
// pending, and waits no longer than kLookMs meanwhile.
class ClosingCatcher {
public:
    static constexpr int kLookMs = 20;

    explicit ClosingCatcher(X11& x11) : x11_(x11) {}
    // Destroys `catcher` (and one still left) once no button is held on
    // the server: at once if none is or it is not shown, else when lookAgain() finds it so,
    // two seconds after `nowMs` at the latest.
    void closeOnRelease(std::unique_ptr<ClickCatcher> catcher, std::uint32_t nowMs);
    void lookAgain(std::uint32_t nowMs);
    bool pending() const { return catcher_ != nullptr; }

private:
    X11& x11_;
    std::unique_ptr<ClickCatcher> catcher_;
    std::uint32_t since_ = 0;
};

}  // namespace plat::qt
