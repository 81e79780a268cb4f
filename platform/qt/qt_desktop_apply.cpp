/*
 * Carries USER's model to the native windows and takes the window manager's changes back. sync()
 * applies dirty windows in full and only presents fresh pixels of the rest, then settles
 * activation. checkGeometries() just marks windows dirty, leaving the work to a later sync().
 */
#include "qt/qt_desktop.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>

#include "backend/window_view.h"
#include "qt/start_watch.h"
#include "windows.h"

namespace plat::qt {

// ---- Applying the model to the screen -----------------------------------------

ShownWindow::Terms QtDesktop::terms() { return {x11_, keepAbove_, wm_, compositor_.present(), now()}; }

void QtDesktop::sync() {
    bool any = false;
    for (auto& [hwnd, s] : windows_) {
        if (!s.dirty()) {
            // Only pixels changed (what a tick drew): no need to look at the rest.
            bool drawn = s.drawn();
            if (drawn) s.present(terms());
            // Called on its own line: inside the || below it would be skipped once any is true.
            bool again = s.presentAgainIfDue(now());
            any = any || drawn || again;
            continue;
        }
        if (!any) checkWindowManager();
        any = true;
        ShownWindow::Applied done = s.apply(terms());
        if (done.mapped) startReached(StartStep::WindowShown);
        if (!done.presented) continue;
        // The last window presented, in map order, names the rate: screens of 60 then 144 Hz end
        // with 144.
        if (QScreen* screen = s.native().screen()) pointer_->setRefreshRate(screen->refreshRate());
    }
    HWND active = user::activeWindow();
    if (active != appliedActive_) {
        // Remembered even when no focus is requested, so each change asks at most once.
        appliedActive_ = active;
        NativeWindow* w = nativeOf(active);
        if (w && w->isVisible() && QGuiApplication::focusWindow() != w) {
            w->requestActivate();
            any = true;
        }
    }
    if (any) x11_.flush();
}

void QtDesktop::checkGeometries() {
    std::uint32_t t = now();
    for (auto& [hwnd, s] : windows_) {
        if (s.wm().wantsLook(t) && s.wm().look(*this, hwnd, s.native()) == WmReconciliation::Followup::ReapplyModel)
            s.markDirty();
    }
}

void QtDesktop::placeClientsAgain() {
    for (auto& [hwnd, s] : windows_) {
        WindowView v = user::view(hwnd);
        if (!v.visible || v.state != ShowState::Normal) continue;
        s.wm().forgetUnconfirmed();
        Event e;
        e.type = Event::Type::Configure;
        e.hwnd = hwnd;
        // The model's own rectangle, not one read from the screen.
        e.outer = v.outer;
        e.time = now();
        push(e);
    }
}

}  // namespace plat::qt
