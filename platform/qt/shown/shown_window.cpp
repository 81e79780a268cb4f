#include "qt/shown/shown_window.h"

#include "qt/window/cursor_image.h"
#include "qt/window/device_pixels.h"
#include "qt/window/window_flags.h"
#include "qt/wm/frame_shape.h"
#include "qt/wm/frame_sync.h"
#include "qt/wm/window_types.h"

namespace plat::qt {

namespace {
// When the pixels of a changed outline are put again under a compositing manager.
constexpr std::uint32_t kAgainFirstMs = 150;
constexpr std::uint32_t kAgainNextMs = 1000;
}  // namespace

ShownWindow::ShownWindow(HWND hwnd, NativeWindow::Listener& listener)
    : hwnd_(hwnd), native_(std::make_unique<NativeWindow>(hwnd, listener)) {}

ShownWindow::Applied ShownWindow::apply(const Terms& t) {
    dirty_ = false;
    WindowView v = user::view(hwnd_);
    NativeWindow& w = *native_;
    Applied done;
    if (w.flags() != windowFlagsFor(v) && w.isVisible() && holdReframe(t)) {
        dirty_ = true;  // looked at again soon (the desktop's wait)
        return done;
    }
    applyLook(v, t);
    if (!v.visible) {
        hide();
        return done;
    }
    if (map_.withdrawing(t.x11, w.xid(), t.now)) {
        dirty_ = true;  // mapped again once the window manager let go of it
        return done;
    }
    Qt::WindowState want = qtStateFor(v, t.wm);
    applyState(v, want, t);
    done.mapped = !w.isVisible();
    if (mapAndShape(v, want == Qt::WindowMaximized, t)) {
        dirty_ = true;  // shaped and painted once framed
        return done;
    }
    putAgainLater(shapeKind(t), t);
    w.present(damage_.bounds());
    damage_.clear();
    seeThrough_.clear();
    done.presented = true;
    return done;
}

void ShownWindow::putAgainLater(WindowShape::Kind kind, const Terms& t) {
    // An eye closed or opened: see-through pixels were painted.
    if (kind != WindowShape::Kind::InputOnly || seeThrough_.empty()) return;
    again_ = againLeft_ > 0 ? again_.united(damage_.bounds()) : damage_.bounds();
    againLeft_ = 2;
    againAt_.set(t.now + kAgainFirstMs);
}

bool ShownWindow::presentAgainIfDue(std::uint32_t now) {
    if (!againAt_.due(now)) return false;
    NativeWindow& w = *native_;
    if (w.isVisible() && w.surface()) w.present(again_);
    if (--againLeft_ > 0) againAt_.set(now + kAgainNextMs);
    else againAt_.clear();
    return true;
}

// The window that took a press is not withdrawn and made anew before the
// release (a double-click toggles the frame on its second press): the
// compositor of a Wayland session sends the release to the surface that
// took the press, and with that surface gone XWayland keeps the button
// held for every X program. Two seconds at most.
bool ShownWindow::holdReframe(const Terms& t) {
    constexpr std::uint32_t kMostMs = 2000;
    if (!reframeHeldSince_) reframeHeldSince_ = t.now;
    if (t.now - *reframeHeldSince_ < kMostMs && t.x11.buttonDown()) return true;
    reframeHeldSince_.reset();
    return false;
}

void ShownWindow::applyLook(const WindowView& v, const Terms& t) {
    NativeWindow& w = *native_;
    // A shown window whose frame changes, that the window manager
    // iconified while the program shows it, or that it made a tile, is
    // withdrawn and mapped anew (the last asking to float).
    Qt::WindowFlags flags = windowFlagsFor(v);
    bool reframe = w.flags() != flags;
    if (t.wm && v.visible && w.isVisible() && (reframe || wm_.wantsBringBack() || wm_.wantsToFloat())) {
        w.setVisible(false);
        map_.withdrawn(t.x11, w.xid(), t.now);
        bool active = user::activeWindow() == hwnd_ && v.state != ShowState::Minimized;
        wm_.expectRemap(active);
        wm_.startAskingToFloat();
    }
    wm_.clearBringBack();
    if (reframe) {
        w.setFlags(flags);
        // Qt sets the window's event mask anew with its flags.
        t.keepAbove.forget(w.xid());
    }
    QString title = QString::fromLatin1(v.title.c_str());
    if (w.title() != title) w.setTitle(title);
    if (!cursorSet_ || v.cursor != cursor_) {
        w.setCursor(toQCursor(v.cursor));
        cursor_ = v.cursor;
        cursorSet_ = true;
    }
    w.setSurface(v.surface);
    t.keepAbove.set(w.xid(), v.topmost);
}

void ShownWindow::hide() {
    NativeWindow& w = *native_;
    if (w.isVisible()) w.setVisible(false);
    damage_.clear();
    seeThrough_.clear();
    shape_.forget();
    againAt_.clear();
    againLeft_ = 0;
    map_.hidden();
    w.hold(false);
}

void ShownWindow::applyState(const WindowView& v, Qt::WindowState want, const Terms& t) {
    NativeWindow& w = *native_;
    Qt::WindowStates have = w.windowStates();
    if (want == Qt::WindowMaximized) {
        // The window manager maximizes a window onto the monitor where it
        // maps: one that maps maximized maps at its normal place first.
        if (!wm_.placed() && !w.isVisible()) w.setGeometry(toLogical(v.normalClient));
        // evilwm says full screen as well when it maximizes: that is kept.
        if (!(have & Qt::WindowMaximized)) wm_.askState(w, Qt::WindowMaximized, t.now);
    } else {
        if (have != Qt::WindowNoState) wm_.askState(w, Qt::WindowNoState, t.now);
        wm_.place(t.x11, w, v.client, t.now);
    }
}

bool ShownWindow::mapAndShape(const WindowView& v, bool maximized, const Terms& t) {
    NativeWindow& w = *native_;
    xcb_window_t xid = w.xid();
    WindowShape::Kind kind = shapeKind(t);
    shape_.keepBorder(v.framed ? wm_.border() : 0);
    bool showing = !w.isVisible();
    if (showing && v.surface) {
        shape_.forget();
        damage_ = v.surface->bounds();
    }
    if (showing) {
        frameShapeOurs_ = false;  // a new frame
        wm_.noteMapped(t.wm, maximized, t.now);
        // A framed window is mapped as a rectangle and shaped once framed.
        bool awaitFrame = t.wm && v.framed && kind == WindowShape::Kind::Bounding;
        if (awaitFrame) shape_.clearBounding(t.x11.connection(), xid);
        map_.mapping(awaitFrame, t.now);
    }
    bool framing = map_.framing(t.x11, xid, t.now);
    if (!framing && v.surface && shape_.update(t.x11.connection(), xid, *v.surface, damage_.bounds(), kind) &&
        kind == WindowShape::Kind::Bounding && t.wm)
        followShapeInFrame(t.x11, xid, frameShapeOurs_);
    w.hold(framing);
    if (showing) {
        announceWindowTypes(t.x11, xid, wm_.asksToFloat());
        withdrawFrameSync(t.x11, xid);
        w.setVisible(true);
    }
    return framing;
}

WindowShape::Kind ShownWindow::shapeKind(const Terms& t) {
    // See-through from transparent pixels where a compositing manager
    // honours them, else from the bounding shape.
    return native_->translucent() && t.compositing ? WindowShape::Kind::InputOnly : WindowShape::Kind::Bounding;
}

void ShownWindow::present(const Terms& t) {
    NativeWindow& w = *native_;
    if (w.isVisible() && w.surface()) {
        // The painted outline changed only where see-through pixels were painted.
        WindowShape::Kind kind = shapeKind(t);
        if (shape_.update(t.x11.connection(), w.xid(), *w.surface(), seeThrough_.bounds(), kind) &&
            kind == WindowShape::Kind::Bounding && t.wm)
            followShapeInFrame(t.x11, w.xid(), frameShapeOurs_);
        putAgainLater(kind, t);
        // A pupil moved in each eye: each goes on its own, the see-through
        // gap between them stays behind.
        for (const Rect& area : damage_.rects()) {
            shape_.paintedParts(area, parts_);
            for (const Rect& part : parts_) w.present(part);
        }
    }
    damage_.clear();
    seeThrough_.clear();
}

}  // namespace plat::qt
