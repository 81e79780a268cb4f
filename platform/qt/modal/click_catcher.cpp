/*
 * Puts a transparent X window over the whole screen for the life of one object, and lets a second
 * object put off its destruction until the mouse buttons are up. A zero window_ means nothing was
 * created; shown() and the destructor both go by it.
 */
#include "qt/modal/click_catcher.h"

#include <cstdint>
#include <utility>

namespace plat::qt {

ClickCatcher::ClickCatcher(X11& x11, bool wanted) : x11_(x11) {
    xcb_visualid_t visual = wanted ? translucentVisualOf(x11.screen()) : 0;
    if (!visual) return;
    xcb_connection_t* c = x11.connection();
    colormap_ = xcb_generate_id(c);
    xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap_, x11.root(), visual);
    window_ = xcb_generate_id(c);
    Size root = x11.rootSize();
    // In the order of the value mask: background, border, override-redirect, colormap.
    const std::uint32_t values[] = {0, 0, 1, colormap_};
    // A 32-bit window under a root of another depth needs its own border pixel and colormap, or
    // the server answers BadMatch.
    xcb_create_window(c, 32, window_, x11.root(), 0, 0, static_cast<std::uint16_t>(root.width),
                      static_cast<std::uint16_t>(root.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
    xcb_map_window(c, window_);
    x11.flush();
}

ClickCatcher::~ClickCatcher() {
    if (!window_) return;
    xcb_connection_t* c = x11_.connection();
    xcb_destroy_window(c, window_);
    xcb_free_colormap(c, colormap_);
    x11_.flush();
}

void ClosingCatcher::closeOnRelease(std::unique_ptr<ClickCatcher> catcher, std::uint32_t nowMs) {
    catcher_ = catcher && catcher->shown() ? std::move(catcher) : nullptr;
    since_ = nowMs;
    lookAgain(nowMs);
}

void ClosingCatcher::lookAgain(std::uint32_t nowMs) {
    constexpr std::uint32_t kMostMs = 2000;
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFF00 to 0x100 it is 512 ms.
    if (catcher_ && (nowMs - since_ >= kMostMs || !x11_.buttonDown())) catcher_.reset();
}

}  // namespace plat::qt
