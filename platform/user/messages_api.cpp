// The message loop's calls: PeekMessage, GetMessage, dispatching, sending
// and posting.
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

namespace {

// Posted and input messages first, then WM_QUIT, then WM_PAINT.
bool takeMessage(LPMSG msg, HWND hWnd, UINT min, UINT max, bool remove) {
    UserState& c = userState();
    if (auto m = c.queue.take(hWnd, min, max, remove)) {
        *msg = *m;
        return true;
    }
    // The message range can hold back WM_QUIT, but the window filter cannot: the quit request
    // belongs to no window.
    bool wantsAll = min == 0 && max == 0;
    if (c.queue.quitPending() && (wantsAll || (WM_QUIT >= min && WM_QUIT <= max))) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(c.queue.quitCode());
        // A peek without removal leaves the request pending, so the next call finds it again.
        if (remove) c.queue.clearQuit();
        return true;
    }
    if (wantsAll || (WM_PAINT >= min && WM_PAINT <= max)) {
        // WM_PAINT is made up here from the window's state and is never queued, so `remove` has no
        // effect on it. It comes back on each call until BeginPaint or ValidateRect empties the
        // update region.
        if (HWND h = windowNeedingPaint(hWnd)) {
            *msg = MSG{};
            msg->hwnd = h;
            msg->message = WM_PAINT;
            msg->time = backend().now();
            return true;
        }
    }
    return false;
}

}  // namespace

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    UserState& c = userState();
    bool remove = (wRemoveMsg & PM_REMOVE) != 0;
    pumpEvents(false);
    processInput();
    runDueIconMenu();
    if (takeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
    // Nothing to do. If nothing has changed since the last time we said so
    // either, the program is idle: wait for the desktop instead of spinning.
    if (c.serial == c.idleSerial) {
        // The wait below could otherwise outlast the moment the icon menu falls due.
        if (c.iconMenu.hwnd) backend().requestWake(c.iconMenu.due);
        pumpEvents(true);
        processInput();
        runDueIconMenu();
        if (takeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove)) return TRUE;
    }
    // Remembers the state in which nothing was found. With serial 7 and idleSerial 5 this call
    // returns at once and stores 7; if the next call still finds 7 and no message, it waits for an
    // event first.
    c.idleSerial = c.serial;
    return FALSE;
}

// Needs no wait of its own: PeekMessage blocks once the program is idle, so this loop does not
// spin.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    while (!PeekMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
    }
    // WM_QUIT alone gives FALSE, which is what ends a program's `while (GetMessage(...))` loop.
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* lpMsg) {
    if (!lpMsg || lpMsg->message != WM_KEYDOWN) return FALSE;
    // Printable keys also arrive as characters.
    WPARAM vk = lpMsg->wParam;
    // Zero stands for "no character". Letters come out in lower case: 'A' (65) becomes 'a' (97).
    char ch = 0;
    if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) ch = static_cast<char>(vk);
    else if (vk >= 'A' && vk <= 'Z') ch = static_cast<char>(vk - 'A' + 'a');
    else if (vk == VK_RETURN) ch = '\r';
    else if (vk == VK_ESCAPE) ch = 0x1B;
    else if (vk == VK_TAB) ch = '\t';
    else if (vk == VK_BACK) ch = '\b';
    if (!ch) return FALSE;
    // The character keeps the window, time and lParam of its key press and goes to the end of the
    // queue, behind whatever already waits there.
    MSG m = *lpMsg;
    m.message = WM_CHAR;
    m.wParam = static_cast<unsigned char>(ch);
    userState().queue.post(m);
    return TRUE;
}

LRESULT DispatchMessage(const MSG* lpMsg) {
    // A message posted without a window has no one to be delivered to.
    if (!lpMsg || !lpMsg->hwnd) return 0;
    return deliver(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return deliver(hWnd, Msg, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted and queues a message for the program itself; a handle that names
    // no window is refused.
    if (hWnd && !userState().windows.find(hWnd)) return FALSE;
    MSG m{};
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = backend().now();
    Point p = backend().cursorPos();
    m.pt = {p.x, p.y};
    userState().queue.post(m);
    // Counts as a change, so an empty PeekMessage that follows returns to the program rather than
    // waiting.
    touch();
    return TRUE;
}

// Sets a request beside the queue instead of adding a message, so messages already posted are
// still read first. A second call before it is read replaces the exit code.
void PostQuitMessage(int nExitCode) {
    userState().queue.postQuit(nExitCode);
    touch();
}
