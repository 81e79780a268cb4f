// The USER state, message delivery, what backends read of the windows and
// the counters the scenario reports.
#include "res/resources.h"
#include "user/user_state.h"

namespace plat::user {

UserState& userState() {
    // Built on the first call and shared by every caller from then on.
    static UserState instance;
    return instance;
}

// Calls the procedure directly, without the queue. A handler can destroy any window, its own
// included, so callers must look up their Window pointers again afterwards.
LRESULT deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = userState().windows.find(hwnd);
    if (!w || !w->proc) return 0;
    touch();
    // Counted before the procedure runs, whether or not it paints anything.
    if (msg == WM_PAINT) ++userState().counters.paintMessages;
    return w->proc(hwnd, msg, wParam, lParam);
}

namespace {
WindowView makeView(const Window& w) {
    WindowView v;
    v.hwnd = w.hwnd;
    v.title = w.title;
    v.className = w.cls ? w.cls->name : std::string();
    v.style = w.style;
    v.exStyle = w.exStyle;
    v.outer = w.outer;
    v.client = w.client;
    v.normalClient = w.normal;
    // Tests the style rather than framed(), so a minimized window also gets the client area it
    // will have once restored. With normal at 0,0 to 200,100 and a frame of 4, 20, 4 and 4 (left,
    // top, right, bottom), that is 4,20 to 196,96.
    if ((w.style & (WS_CAPTION | WS_THICKFRAME)) != 0) {
        FrameExtents f = backend().frameFor(w.style, w.exStyle);
        v.normalClient = {w.normal.left + f.left, w.normal.top + f.top, w.normal.right - f.right,
                          w.normal.bottom - f.bottom};
    }
    v.visible = w.visible;
    v.state = w.state;
    v.topmost = w.topmost();
    v.framed = w.framed();
    // Points into the window's record, so the view must not be used after the window is destroyed.
    v.surface = &w.surface;
    v.cursor = w.cls ? cursorFromHandle(w.cls->cursor) : nullptr;
    return v;
}
}  // namespace

void markDirty(const Window& w) {
    touch();
    backend().windowDirty(w.hwnd);
}

// ---- backend/window_view.h -------------------------------------------------

std::vector<HWND> zOrder() { return userState().windows.zOrder(); }

WindowView view(HWND hwnd) {
    Window* w = userState().windows.find(hwnd);
    return w ? makeView(*w) : WindowView{};
}

HWND windowAt(Point screen) {
    // The order is topmost first, so the first hit is the window seen at that point. The lookup
    // needs no null check, because the table adds and removes list entry and record together.
    for (HWND h : userState().windows.zOrder()) {
        Window* w = userState().windows.find(h);
        if (w->visible && w->outer.contains(screen)) return h;
    }
    return nullptr;
}

HWND activeWindow() { return userState().active; }

// ---- user/counters.h ------------------------------------------------------

const Counters& counters() { return userState().counters; }

}  // namespace plat::user
