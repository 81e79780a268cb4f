#include "qt/qt_desktop.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>

#include "backend/window_view.h"
#include "qt/start_watch.h"
#include "qt/window/cursor_image.h"
#include "qt/window/device_pixels.h"
#include "qt/window/window_flags.h"
#include "qt/wm/frame_shape.h"
#include "qt/wm/frame_sync.h"
#include "qt/wm/window_types.h"
#include "windows.h"

namespace plat::qt {

// ---- Applying the model to the screen -----------------------------------------

void QtDesktop::sync() {
    bool any = false;
    for (auto& [hwnd, s] : windows_) {
        if (!s.dirty) {
            // Only pixels changed (what a tick drew): no need to look at the rest.
            bool drawn = !s.damage.empty();
            if (drawn) present(s);
            any = any || drawn;
            continue;
        }
        if (!any) checkWindowManager();
        any = true;
        apply(hwnd, s);
    }
    HWND active = user::activeWindow();
    if (active != appliedActive_) {
        appliedActive_ = active;
        NativeWindow* w = nativeOf(active);
        if (w && w->isVisible() && QGuiApplication::focusWindow() != w) {
            w->requestActivate();
            any = true;
        }
    }
    if (any) x11_.flush();
}

void QtDesktop::apply(HWND hwnd, Shown& s) {
    s.dirty = false;
    WindowView v = user::view(hwnd);
    NativeWindow& w = *s.native;

    // A shown window whose frame changes, or that the window manager
    // iconified while the program shows it, is withdrawn and mapped anew.
    Qt::WindowFlags flags = windowFlagsFor(v);
    bool reframe = w.flags() != flags;
    if (wm_ && v.visible && w.isVisible() && (reframe || s.wm.wantsBringBack())) {
        w.setVisible(false);
        s.map.withdrawn(x11_, w.xid(), now());
        bool active = user::activeWindow() == hwnd && v.state != ShowState::Minimized;
        s.wm.expectRemap(active);
    }
    s.wm.clearBringBack();
    if (reframe) w.setFlags(flags);
    QString title = QString::fromLatin1(v.title.c_str());
    if (w.title() != title) w.setTitle(title);
    if (!s.cursorSet || v.cursor != s.cursor) {
        w.setCursor(toQCursor(v.cursor));
        s.cursor = v.cursor;
        s.cursorSet = true;
    }
    w.setSurface(v.surface);
    xcb_window_t xid = w.xid();
    keepAbove_.set(xid, v.topmost);

    if (!v.visible) {
        if (w.isVisible()) w.setVisible(false);
        s.damage.clear();
        s.seeThrough.clear();
        s.shape.forget();
        s.map.hidden();
        w.hold(false);
        return;
    }
    if (s.map.withdrawing(x11_, xid, now())) {
        s.dirty = true;  // mapped again once the window manager let go of it
        return;
    }

    Qt::WindowState want = qtStateFor(v, wm_);
    Qt::WindowStates have = w.windowStates();
    if (want == Qt::WindowMaximized) {
        // The window manager maximizes a window onto the monitor where it
        // maps: one that maps maximized maps at its normal place first.
        if (!s.wm.placed() && !w.isVisible()) w.setGeometry(toLogical(v.normalClient));
        if (have != Qt::WindowMaximized) s.wm.askState(w, Qt::WindowMaximized, now());
    } else {
        if (have != Qt::WindowNoState) s.wm.askState(w, Qt::WindowNoState, now());
        s.wm.place(w, v.client, now());
    }

    WindowShape::Kind kind = shapeKind(w);
    s.shape.keepBorder(v.framed ? s.wm.border() : 0);
    bool showing = !w.isVisible();
    if (showing && v.surface) {
        s.shape.forget();
        s.damage = v.surface->bounds();
    }
    if (showing) {
        s.wm.noteMapped(wm_, want == Qt::WindowMaximized, now());
        // A framed window is mapped as a rectangle and shaped once framed.
        bool awaitFrame = wm_ && v.framed && kind == WindowShape::Kind::Bounding;
        if (awaitFrame) s.shape.clearBounding(x11_.connection(), xid);
        s.map.mapping(awaitFrame, now());
    }
    bool framing = s.map.framing(x11_, xid, now());
    if (!framing && v.surface && s.shape.update(x11_.connection(), xid, *v.surface, s.damage.bounds(), kind) &&
        kind == WindowShape::Kind::Bounding && wm_)
        followShapeInFrame(x11_, xid);
    w.hold(framing);
    if (showing) {
        announceWindowTypes(x11_, xid);
        withdrawFrameSync(x11_, xid);
        w.setVisible(true);
        startReached(StartStep::WindowShown);
    }
    if (framing) {
        s.dirty = true;  // shaped and painted once framed
        return;
    }
    w.present(s.damage.bounds());
    s.damage.clear();
    s.seeThrough.clear();
    if (QScreen* screen = w.screen()) pointer_->setRefreshRate(screen->refreshRate());
}

WindowShape::Kind QtDesktop::shapeKind(NativeWindow& w) {
    // See-through from transparent pixels where a compositing manager
    // honours them, else from the bounding shape.
    return w.translucent() && compositor_.present() ? WindowShape::Kind::InputOnly : WindowShape::Kind::Bounding;
}

void QtDesktop::present(Shown& s) {
    NativeWindow& w = *s.native;
    if (w.isVisible() && w.surface()) {
        // The painted outline changed only where see-through pixels were painted.
        WindowShape::Kind kind = shapeKind(w);
        if (s.shape.update(x11_.connection(), w.xid(), *w.surface(), s.seeThrough.bounds(), kind) &&
            kind == WindowShape::Kind::Bounding && wm_)
            followShapeInFrame(x11_, w.xid());
        // A pupil moved in each eye: each goes on its own, the see-through
        // gap between them stays behind.
        for (const Rect& area : s.damage.rects()) {
            s.shape.paintedParts(area, s.parts);
            for (const Rect& part : s.parts) w.present(part);
        }
    }
    s.damage.clear();
    s.seeThrough.clear();
}

void QtDesktop::checkGeometries() {
    std::uint32_t t = now();
    for (auto& [hwnd, s] : windows_) {
        if (s.wm.wantsLook(t) && s.wm.look(*this, hwnd, *s.native) == WmReconciliation::Followup::ReapplyModel)
            s.dirty = true;
    }
}

void QtDesktop::placeClientsAgain() {
    for (auto& [hwnd, s] : windows_) {
        WindowView v = user::view(hwnd);
        if (!v.visible || v.state != ShowState::Normal) continue;
        s.wm.forgetUnconfirmed();
        Event e;
        e.type = Event::Type::Configure;
        e.hwnd = hwnd;
        e.outer = v.outer;
        e.time = now();
        push(e);
    }
}

}  // namespace plat::qt
