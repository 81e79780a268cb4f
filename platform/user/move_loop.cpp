// The modal move loop: the window follows the pointer; the program's own
// loop does not run meanwhile.
#include <vector>

#include "kernel/profile_cache.h"
#include "user/user_state.h"

namespace plat::user {

bool modalNextEvent(Event& e) {
    UserState& c = userState();
    // Windows keep painting while a modal loop runs.
    for (int guard = 0; guard < 64; ++guard) {
        HWND h = windowNeedingPaint(nullptr);
        if (!h) break;
        deliver(h, WM_PAINT, 0, 0);
    }
    if (c.input.empty()) pumpEvents(true);
    if (c.input.empty()) return false;
    e = c.input.front();
    c.input.pop_front();
    return true;
}

void runMoveLoop(HWND hwnd, Point start, bool held) {
    UserState& c = userState();
    Window* w = c.windows.find(hwnd);
    if (!w || w->state == ShowState::Maximized) return;

    const Rect origin = w->outer;
    const UINT kind = w->state == ShowState::Minimized ? SIZE_MINIMIZED : SIZE_RESTORED;
    std::vector<Event> later;  // what is not the loop's business waits for the program
    HWND oldCapture = c.capture;
    c.capture = hwnd;
    backend().grabPointer(hwnd);
    ++c.modalDepth;

    auto moveTo = [&](Point p) {
        Window* win = c.windows.find(hwnd);
        if (!win) return false;
        Rect target = origin.translated(p.x - start.x, p.y - start.y);
        if (target == win->outer) return true;
        if (win->state == ShowState::Minimized) win->iconPos = target.topLeft();
        return setOuter(hwnd, target, kind);
    };

    bool done = false;
    bool lastLook = false;
    while (!done) {
        // Released: what came before the release (the last motion) is
        // still taken, once.
        if (held && !backend().buttonDown(MouseButton::Left) && c.input.empty()) {
            if (lastLook || !pumpEvents(false)) break;
            lastLook = true;
        }
        Event e;
        bool got = modalNextEvent(e);
        // Asked to end by a signal: the window stays where it is now.
        if (exitRequested()) break;
        if (!got) continue;
        touch();
        noteButtons(e);
        switch (e.type) {
            case Event::Type::Motion:
                if (!moveTo(e.screen)) done = true;
                break;
            case Event::Type::ButtonRelease:
                // The release says where the pointer was let go, also when
                // the motion before it has not come yet.
                if (held && e.button == MouseButton::Left) {
                    moveTo(e.screen);
                    done = true;
                }
                break;
            case Event::Type::ButtonPress:
                if (!held) done = true;
                break;
            case Event::Type::Key:
                if (e.key == VK_ESCAPE) {
                    moveTo(start);
                    done = true;
                } else if (e.key == VK_RETURN) {
                    done = true;
                }
                break;
            case Event::Type::KeyRelease:
            case Event::Type::Wake:
                break;
            case Event::Type::Activate:
            case Event::Type::Expose:
                handleEvent(e);
                break;
            default:
                later.push_back(e);
                break;
        }
        if (!c.windows.find(hwnd)) done = true;
    }

    --c.modalDepth;
    c.capture = oldCapture;
    backend().releasePointer();
    if (oldCapture) backend().grabPointer(oldCapture);
    c.input.insert(c.input.begin(), later.begin(), later.end());
    // The drag is over: its place goes to the disk now.
    kernel::flushProfiles();
}

}  // namespace plat::user
