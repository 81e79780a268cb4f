// From desktop events to messages: mouse messages with double-clicks, the
// mouse on icons, keys, and the desktop's requests (close, resize, ...).
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "clock/deadline.h"
#include "res/resources.h"
#include "user/monitors.h"
#include "user/user_state.h"

namespace plat::user {

namespace {

// The double-click flag counts for presses alone: a release gives the same up message whether or
// not it ends a double-click.
UINT buttonMessage(MouseButton b, bool down, bool dbl) {
    switch (b) {
        case MouseButton::Left: return down ? (dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
        case MouseButton::Right: return down ? (dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
        case MouseButton::Middle: return down ? (dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
    }
    return WM_NULL;
}

// Built from the events handled so far, not from the device's present state. handleEvent() records
// a button before its handler runs, so a press message includes its own button and a release
// message no longer does.
WPARAM keyFlags() {
    WPARAM f = 0;
    const QueuedButtons& b = userState().buttons;
    if (b.isDown(MouseButton::Left)) f |= MK_LBUTTON;
    if (b.isDown(MouseButton::Right)) f |= MK_RBUTTON;
    if (b.isDown(MouseButton::Middle)) f |= MK_MBUTTON;
    if (userState().keyDown[VK_SHIFT]) f |= MK_SHIFT;
    if (userState().keyDown[VK_CONTROL]) f |= MK_CONTROL;
    return f;
}

// The time and pointer position come from the event, so a message taken late still tells when and
// where the input happened.
void postInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const Event& e) {
    MSG m{};
    m.hwnd = hwnd;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = e.time;
    m.pt = {e.screen.x, e.screen.y};
    userState().queue.post(m);
}

// With the capture held the point may lie outside the client area: screen x 95 with the client at
// 100 gives -5, packed as the 16-bit value 0xFFFB, which the program must read back as signed.
LPARAM clientPoint(const Window& w, Point screen) {
    return MAKELPARAM(screen.x - w.client.left, screen.y - w.client.top);
}

// Serves both as the double-click distance and, in motion(), as how far an icon press may stray
// before it becomes a drag.
bool nearEnough(Point a, Point b) {
    return std::abs(a.x - b.x) <= kDoubleClickSize && std::abs(a.y - b.y) <= kDoubleClickSize;
}

// Both presses must hit the same window with the same button. Callers clear `valid` once a pair is
// found, so a third quick press starts a new pair.
bool isDoubleClick(HWND hwnd, const Event& e) {
    const ClickMemory& last = userState().lastClick;
    return last.valid && last.hwnd == hwnd && last.button == e.button &&
           e.time - last.time <= static_cast<std::uint32_t>(kDoubleClickTime) && nearEnough(last.screen, e.screen);
}

// There is one memory for all windows and buttons, so a left, right, left sequence is no
// double-click.
void remember(HWND hwnd, const Event& e) { userState().lastClick = {hwnd, e.button, e.screen, e.time, true}; }

// The strip of the frame above the client area is the caption.
int hitTest(const Window& w, Point screen) {
    if (w.client.contains(screen)) return HTCLIENT;
    // WS_CAPTION is made of two style bits, hence the comparison with the whole mask. The bottom
    // border's thickness stands for the top one: with outer.top 100, a bottom border of 4 and
    // client.top 127, y from 104 to 126 is caption and 100 to 103 is border.
    if ((w.style & WS_CAPTION) == WS_CAPTION && screen.y < w.client.top && screen.y >= w.outer.top + frameOf(w).bottom)
        return HTCAPTION;
    return HTBORDER;
}

void iconButtonPress(Window& w, const Event& e) {
    UserState& c = userState();
    if (e.button == MouseButton::Right) {
        c.iconPress = {w.hwnd, e.screen, e.time};
        return;
    }
    if (e.button != MouseButton::Left) return;
    if (isDoubleClick(w.hwnd, e)) {
        // Both memories are cleared before the restore, so the release that follows finds no icon
        // press and asks for no menu.
        c.lastClick.valid = false;
        c.iconPress = {};
        deliver(w.hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
        return;
    }
    remember(w.hwnd, e);
    c.iconPress = {w.hwnd, e.screen, e.time};
}

void iconButtonRelease(Window& w, const Event& e) {
    UserState& c = userState();
    // A release counts as a click if the press was on this same icon and has not turned into a
    // drag or a double-click.
    if (c.iconPress.hwnd != w.hwnd) return;
    c.iconPress = {};
    if (e.button == MouseButton::Right) {
        // A right-click: the system menu at once, as a desktop user expects.
        c.iconMenu = {w.hwnd, e.time};
        return;
    }
    if (e.button != MouseButton::Left) return;
    // A click: the system menu, unless a second click makes it a double-click.
    c.iconMenu = {w.hwnd, e.time + kDoubleClickTime};
}

void buttonPress(const Event& e) {
    UserState& c = userState();
    // A new press cancels the menu still waiting from an earlier click; this is how a second click
    // turns it into a double-click.
    c.iconMenu = {};
    HWND target = c.capture ? c.capture : e.hwnd;
    Window* w = c.windows.find(target);
    if (!w || !w->visible) {
        // A press on the desktop or another program's window activates it.
        activate(nullptr);
        c.lastClick.valid = false;
        return;
    }
    if (w->state == ShowState::Minimized) {
        if (c.active != target) activate(target);
        // The window is looked up again because it may be gone after the activation.
        if ((w = c.windows.find(target))) iconButtonPress(*w, e);
        return;
    }
    if (c.active != target && !c.capture) {
        activate(target);
        w = c.windows.find(target);
        if (!w) return;
    }
    // Under capture each press counts as a client press, even over the frame or outside the
    // window.
    int hit = c.capture ? HTCLIENT : hitTest(*w, e.screen);
    bool dbl = isDoubleClick(target, e);
    if (dbl)
        c.lastClick.valid = false;
    else
        remember(target, e);
    if (hit != HTCLIENT) {
        // Frame messages carry the hit code and screen coordinates, unlike client messages. Right
        // and middle presses on the frame post nothing.
        if (e.button == MouseButton::Left)
            postInput(target, dbl ? WM_NCLBUTTONDBLCLK : WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit),
                      MAKELPARAM(e.screen.x, e.screen.y), e);
        return;
    }
    // A class without CS_DBLCLKS gets the second press as a plain button-down message.
    bool classWantsDbl = w->cls && (w->cls->style & CS_DBLCLKS);
    postInput(target, buttonMessage(e.button, true, dbl && classWantsDbl), keyFlags(), clientPoint(*w, e.screen), e);
}

void buttonRelease(const Event& e) {
    UserState& c = userState();
    HWND target = c.capture ? c.capture : e.hwnd;
    Window* w = c.windows.find(target);
    if (!w || !w->visible) return;
    if (w->state == ShowState::Minimized) {
        iconButtonRelease(*w, e);
        return;
    }
    // Without capture, a release outside the client area is dropped, so a program that must see
    // the end of a drag has to hold the capture.
    if (!c.capture && !w->client.contains(e.screen)) return;
    postInput(target, buttonMessage(e.button, false, false), keyFlags(), clientPoint(*w, e.screen), e);
}

void motion(const Event& e) {
    UserState& c = userState();
    if (c.iconPress.hwnd) {
        // Copied because the shared record is cleared before the move loop starts.
        IconPress press = c.iconPress;
        if (!nearEnough(press.start, e.screen) && c.buttons.isDown(MouseButton::Left)) {
            // Dragging an icon moves it; it is no click then.
            c.iconPress = {};
            c.lastClick.valid = false;
            c.input.push_front(e);  // the loop's first position
            runMoveLoop(press.hwnd, press.start, true);
            return;
        }
    }
    // The window that holds the capture, else the one under the pointer
    // in the window model.
    HWND target = c.capture ? c.capture : windowAt(e.screen);
    Window* w = c.windows.find(target);
    if (!w || !w->visible || w->state == ShowState::Minimized) return;
    if (!c.capture && !w->client.contains(e.screen)) return;
    postInput(target, WM_MOUSEMOVE, keyFlags(), clientPoint(*w, e.screen), e);
}

void configure(const Event& e) {
    Window* w = userState().windows.find(e.hwnd);
    if (!w || w->state == ShowState::Minimized) return;
    if (w->state == ShowState::Maximized) {
        setOuter(e.hwnd, e.outer, SIZE_MAXIMIZED);
        return;
    }
    if (e.imposed) {
        // Laid out by the window manager: the window lives in it as it is,
        // and its normal rectangle stays the one the user chose.
        setOuter(e.hwnd, e.outer, SIZE_RESTORED, false, true);
        return;
    }
    // The user sized the window: keep it within the program's limits.
    MINMAXINFO mmi = queryMinMax(*w);
    Rect r = e.outer;
    // std::clamp needs its low limit not above its high one, and the program may set both freely.
    // The minimum wins: with minimum 200 and maximum 150 the width becomes 200.
    int width = std::clamp(r.width(), static_cast<int>(mmi.ptMinTrackSize.x),
                           std::max(static_cast<int>(mmi.ptMinTrackSize.x), static_cast<int>(mmi.ptMaxTrackSize.x)));
    int height = std::clamp(r.height(), static_cast<int>(mmi.ptMinTrackSize.y),
                            std::max(static_cast<int>(mmi.ptMinTrackSize.y), static_cast<int>(mmi.ptMaxTrackSize.y)));
    r = Rect::fromSize(r.topLeft(), {width, height});
    if (!setOuter(e.hwnd, r, SIZE_RESTORED)) return;
    // The desktop shows the size the user dragged, so it must be told of the corrected one. At a
    // minimum width of 200, a drag to 150 gives 200 again; setOuter() may then see no change and
    // mark nothing.
    if (r != e.outer)
        if (Window* again = userState().windows.find(e.hwnd)) markDirty(*again);
}

// A state the window already has is ignored, so a report of the program's own change goes no
// further. Otherwise the change is sent as a system command, and `state` is not set here.
void stateChanged(const Event& e) {
    Window* w = userState().windows.find(e.hwnd);
    if (!w || w->state == e.state) return;
    UINT cmd = e.state == ShowState::Minimized   ? SC_MINIMIZE
               : e.state == ShowState::Maximized ? SC_MAXIMIZE
                                                 : SC_RESTORE;
    deliver(e.hwnd, WM_SYSCOMMAND, cmd, 0);
}

}  // namespace

// The place of the left press is kept for DefWindowProc, which starts a caption drag from there
// even if the pointer has moved on.
void noteButtons(const Event& e) {
    UserState& c = userState();
    if (e.type != Event::Type::ButtonPress && e.type != Event::Type::ButtonRelease) return;
    bool down = e.type == Event::Type::ButtonPress;
    c.buttons.down[static_cast<int>(e.button)] = down;
    if (e.button == MouseButton::Left && down) c.buttons.leftDownAt = e.screen;
}

void handleEvent(const Event& e) {
    UserState& c = userState();
    touch();
    noteButtons(e);
    switch (e.type) {
        case Event::Type::ButtonPress: buttonPress(e); break;
        case Event::Type::ButtonRelease: buttonRelease(e); break;
        case Event::Type::Motion: motion(e); break;
        case Event::Type::Key:
        case Event::Type::KeyRelease: {
            bool down = e.type == Event::Type::Key;
            // The range check keeps the index inside the table; a key outside it is still posted
            // to the active window.
            if (e.key > 0 && e.key < 256) c.keyDown[e.key] = down;
            if (c.active) postInput(c.active, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(e.key), 1, e);
            break;
        }
        case Event::Type::Close:
            // DefWindowProc turns this into WM_CLOSE, so the program can step in at either
            // message.
            if (c.windows.find(e.hwnd)) deliver(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case Event::Type::SysCommand:
            if (c.windows.find(e.hwnd)) deliver(e.hwnd, WM_SYSCOMMAND, e.command, 0);
            break;
        case Event::Type::Configure: configure(e); break;
        case Event::Type::StateChanged: stateChanged(e); break;
        case Event::Type::Activate: activate(c.windows.find(e.hwnd) ? e.hwnd : nullptr); break;
        case Event::Type::Expose:
            if (Window* w = c.windows.find(e.hwnd)) invalidateAll(*w, true);
            break;
        case Event::Type::MonitorsChanged: monitorsChanged(); break;
        case Event::Type::Wake:
        case Event::Type::DialogCommand:  // no dialog is open any more
            break;
    }
}

// Collects desktop events into `input` without handling them; processInput() does that. The result
// tells whether an event came in, not whether background work was done.
bool pumpEvents(bool wait) {
    UserState& c = userState();
    bool any = false;
    Event e;
    if (wait && c.input.empty()) {
        // Asked for before blocking, so that a settings write falling due ends the wait even when
        // the desktop sends nothing.
        wakeForBackgroundWork();
        if (backend().nextEvent(e, true)) {
            c.input.push_back(e);
            any = true;
        }
    }
    while (backend().nextEvent(e, false)) {
        c.input.push_back(e);
        any = true;
    }
    runBackgroundWork();
    return any;
}

void processInput() {
    UserState& c = userState();
    // Stops once a message is queued, so the program can answer it, perhaps by taking the capture
    // or closing a window, before the next event chooses its target.
    while (c.queue.empty() && !c.input.empty()) {
        Event e = c.input.front();
        // Removed before it is handled, because motion() may put the event back at the front for
        // the move loop.
        c.input.pop_front();
        handleEvent(e);
    }
}

void runDueIconMenu() {
    UserState& c = userState();
    if (!c.iconMenu.hwnd || c.modalDepth > 0) return;
    if (!clock::due(backend().now(), c.iconMenu.due)) return;
    HWND hwnd = c.iconMenu.hwnd;
    // Cleared before the menu opens, so one click opens one menu. The icon may have been restored
    // or destroyed since the click, hence the checks below.
    c.iconMenu = {};
    Window* w = c.windows.find(hwnd);
    if (!w || w->state != ShowState::Minimized) return;
    MenuTemplate menu;
    menu.name = "system";
    auto item = [](const char* text, UINT id) {
        MenuItem m;
        m.text = text;
        m.id = id;
        return m;
    };
    menu.items.push_back(item("&Restore", SC_RESTORE));
    menu.items.push_back(item("&Move", SC_MOVE));
    menu.items.push_back(item("Ma&ximize", SC_MAXIMIZE));
    MenuItem sep;
    sep.separator = true;
    menu.items.push_back(sep);
    menu.items.push_back(item("&Close", SC_CLOSE));
    int cmd = runModal([&] { return backend().popupMenu(hwnd, menu, w->outer.topLeft()); });
    // The item ids are system command codes, so the choice is sent on as it is; zero sends
    // nothing. The window is checked again because it may have gone while the menu was open.
    if (cmd && c.windows.find(hwnd)) deliver(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(cmd), 0);
}

}  // namespace plat::user
