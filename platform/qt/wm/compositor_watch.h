// Whether a compositing manager runs on our screen (mutter, kwin, xfwm4
// with its compositor, picom, xcompmgr...): it owns the selection
// _NET_WM_CM_S<screen>. One can start or stop while we run; XFixes tells
// each change of the owner, and `changed` is called then.
#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>

#include "qt/xcb/x11.h"

namespace plat::qt {

class CompositorWatch : public QAbstractNativeEventFilter {
public:
    CompositorWatch(X11& x11, std::function<void()> changed);
    ~CompositorWatch() override;
    CompositorWatch(const CompositorWatch&) = delete;
    CompositorWatch& operator=(const CompositorWatch&) = delete;

    bool present() const { return present_; }
    // Whether the screen has a 32-bit TrueColor visual, whose alpha a
    // compositing manager honours.
    bool translucentVisual() const { return translucentVisual_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::function<void()> changed_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    std::uint8_t xfixesEvent_ = 0;  // 0: no XFixes, the answer at start holds
    bool present_ = false;
    bool translucentVisual_ = false;
};

}  // namespace plat::qt
