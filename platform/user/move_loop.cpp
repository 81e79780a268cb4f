// The modal move loop: the window follows the pointer; the program's own
// loop does not run meanwhile.
#include "kernel/profile_cache.h"
#include "user/modal_loop.h"
#include "user/user_state.h"

namespace plat::user {

namespace {

// One drag of a window: where it started, and where the pointer began.
struct Drag {
    HWND hwnd;
    Point start;
    bool held;   // the left button is held: the drag ends at its release
    Rect origin;
    UINT kind;   // SIZE_MINIMIZED for an icon, else SIZE_RESTORED

    // Puts the window where the pointer at `p` takes it; false if it died.
    bool moveTo(Point p) const {
        Window* win = userState().windows.find(hwnd);
        if (!win) return false;
        Rect target = origin.translated(p.x - start.x, p.y - start.y);
        if (target == win->outer) return true;
        if (win->state == ShowState::Minimized) win->iconPos = target.topLeft();
        return setOuter(hwnd, target, kind);
    }

    ModalTurn take(const Event& e) const {
        switch (e.type) {
            case Event::Type::Motion:
                return moveTo(e.screen) ? ModalTurn::Next : ModalTurn::Done;
            case Event::Type::ButtonRelease:
                // The release says where the pointer was let go, also when
                // the motion before it has not come yet.
                if (!held || e.button != MouseButton::Left) return ModalTurn::Next;
                moveTo(e.screen);
                return ModalTurn::Done;
            case Event::Type::ButtonPress:
                return held ? ModalTurn::Next : ModalTurn::Done;
            case Event::Type::Key:
                if (e.key == VK_ESCAPE) {
                    moveTo(start);
                    return ModalTurn::Done;
                }
                return e.key == VK_RETURN ? ModalTurn::Done : ModalTurn::Next;
            case Event::Type::KeyRelease:
            case Event::Type::Wake:
                return ModalTurn::Next;
            case Event::Type::Activate:
            case Event::Type::Expose:
                handleEvent(e);
                return ModalTurn::Next;
            default:
                return ModalTurn::Later;
        }
    }
};

}  // namespace

void runMoveLoop(HWND hwnd, Point start, bool held) {
    UserState& c = userState();
    Window* w = c.windows.find(hwnd);
    if (!w || w->state == ShowState::Maximized) return;

    const Drag drag{hwnd, start, held, w->outer,
                    UINT(w->state == ShowState::Minimized ? SIZE_MINIMIZED : SIZE_RESTORED)};
    HWND oldCapture = c.capture;
    c.capture = hwnd;
    if (held)
        backend().grabPointerForDrag(hwnd, start);
    else
        backend().grabPointer(hwnd);
    ++c.modalDepth;

    bool lastLook = false;
    // Over when the window is gone, or released: what came before the
    // release (the last motion) is still taken, once.
    auto over = [&] {
        if (!c.windows.find(hwnd)) return true;
        if (!held || backend().buttonDown(MouseButton::Left) || !c.input.empty()) return false;
        if (lastLook || !pumpEvents(false)) return true;
        lastLook = true;
        return false;
    };
    // Asked to end by a signal, the window stays where it is now.
    runModalLoop([&](const Event& e) { return drag.take(e); }, over);

    --c.modalDepth;
    c.capture = oldCapture;
    backend().releasePointer();
    if (oldCapture) backend().grabPointer(oldCapture);
    // The drag is over: its place goes to the disk now.
    kernel::flushProfiles();
}

}  // namespace plat::user
