// The USER module's shared state and the helpers its API files use.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/window_view.h"
#include "user/counters.h"
#include "res/resources.h"
#include "user/message_queue.h"
#include "user/modal.h"
#include "user/window.h"

namespace plat::user {

// Remembers the last button press, for double-click detection.
struct ClickMemory {
    HWND hwnd = nullptr;
    MouseButton button = MouseButton::Left;
    Point screen;
    std::uint32_t time = 0;
    bool valid = false;
};

// A click on an icon opens its system menu once the double-click time has
// passed without a second click.
struct PendingIconMenu {
    HWND hwnd = nullptr;
    std::uint32_t due = 0;
};

// A left press on an icon that may become a drag, a click or a double-click.
struct IconPress {
    HWND hwnd = nullptr;
    Point start;
    std::uint32_t time = 0;
};

// The buttons as the events handled so far tell: the queued state, which
// message generation reads (mouse messages' key flags, whether an icon is
// being dragged, where a move by the client area starts). The API reads the
// live state instead: GetKeyState asks the backend, whose buttons may
// already be ahead of the queue.
struct QueuedButtons {
    std::array<bool, 3> down{};
    Point leftDownAt;  // where the left button last went down

    bool isDown(MouseButton b) const { return down[static_cast<int>(b)]; }
};

// A loaded menu: its items, and a handle for each item's submenu.
struct MenuObject {
    std::string name;
    std::vector<MenuItem> items;
    std::map<int, HMENU> submenus;  // by item position
};

struct RunningDialog;  // dialog_api.cpp

// Everything USER keeps, for the whole run.
struct UserState {
    WindowTable windows;
    std::deque<Event> input;  // desktop events not yet turned into messages
    std::vector<std::unique_ptr<WindowClass>> classes;
    MessageQueue queue;
    HWND active = nullptr;
    HWND capture = nullptr;
    Counters counters;
    std::uint64_t serial = 0;  // grows with every change a program could see
    std::uint64_t idleSerial = ~0ull;
    int modalDepth = 0;
    int defaultPlacements = 0;
    ClickMemory lastClick;
    PendingIconMenu iconMenu;
    IconPress iconPress;
    QueuedButtons buttons;
    std::array<bool, 256> keyDown{};
    std::vector<std::pair<HDC, HWND>> openDCs;  // from BeginPaint and GetDC, with their windows
    std::set<const void*> cursors;         // images behind the handles LoadCursor gave
    std::map<HMENU, std::unique_ptr<MenuObject>> menus;  // every menu and submenu loaded
    std::uintptr_t nextMenu = 0x20000;     // the next menu handle
    std::vector<RunningDialog*> dialogs;   // the dialog boxes running, the innermost last
    std::uintptr_t nextDialog = 0x40000;   // the next dialog handle
    bool exitPosted = false;  // WM_CLOSE went to every window for a signal
};

UserState& userState();
inline void touch() { ++userState().serial; }

// ---- Metrics -------------------------------------------------------------
constexpr int kIconSize = 32;
constexpr int kIconSpacing = 64;
constexpr int kMinWindowWidth = 100;  // SM_CXMIN
constexpr int kDoubleClickTime = 500;  // milliseconds
constexpr int kDoubleClickSize = 4;    // pixels, both ways

// ---- Messages ------------------------------------------------------------
// Calls the window's procedure (counting WM_PAINT); 0 for a dead window.
LRESULT deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---- The backend --------------------------------------------------------
// The window changed in a way a desktop shows: tells the backend it is dirty.
void markDirty(const Window& w);

// ---- Geometry (geometry.cpp) ---------------------------------------------
FrameExtents frameOf(const Window& w);
Rect clientFromOuter(const Window& w, const Rect& outer);
MINMAXINFO defaultMinMax(const Window& w);
// Sends WM_GETMINMAXINFO and returns the answer.
MINMAXINFO queryMinMax(Window& w);
Rect maximizedRect(Window& w);
Rect iconRect(Window& w);
// Gives the window a new outer rectangle (its client follows from the
// style and state), resizes the surface, invalidates, tells the backend and
// sends WM_MOVE and WM_SIZE for what changed (WM_SIZE always with
// `alwaysSize`). A normal window's normal rectangle follows, unless
// `keepNormal` (a layout the window manager imposed). Returns false if the
// window died on the way.
bool setOuter(HWND hwnd, const Rect& outer, UINT sizeKind, bool alwaysSize = false, bool keepNormal = false);
// Marks for repainting the part of `screenArea` that our other visible
// windows show (what a hidden, moved or destroyed window uncovered).
void exposeBeneath(const Rect& screenArea, HWND except);

// ---- Visibility, state and activation (show.cpp) -------------------------
void setVisible(HWND hwnd, bool visible, bool activate);
void setState(HWND hwnd, ShowState state, bool activate);
HWND activate(HWND hwnd);  // returns the previous active window
void activateNext(HWND leaving);
void sendFirstSizeMove(HWND hwnd);

// ---- Painting (paint.cpp) ------------------------------------------------
void invalidateAll(Window& w, bool erase);
HWND windowNeedingPaint(HWND filter);
// Ends device contexts still open on a window that goes away.
void closeDCsOf(HWND hwnd);

// ---- Input (input.cpp) ---------------------------------------------------
// Turns one backend event into messages or actions.
void handleEvent(const Event& e);
// Keeps the button state that the events tell (every loop that takes
// events calls it, also for events it otherwise drops).
void noteButtons(const Event& e);
// Moves every event the backend has into userState().input without waiting;
// with `wait`, first waits for one when there is none. True if any came.
bool pumpEvents(bool wait);
// Turns queued input into messages until one is posted or none is left.
void processInput();
// The icon's system menu, when its time has come.
void runDueIconMenu();

// ---- Besides messages (background_work.cpp) ------------------------------
// Before the loop waits: the backend wakes it when a settings flush is due.
void wakeForBackgroundWork();
// Every turn of a loop that takes events: flushes the settings writes that
// are due and, once a signal asked the program to end and no modal loop
// runs, posts WM_CLOSE to every window (WM_QUIT when there is none).
void runBackgroundWork();
// A signal asked the program to end: modal loops end as cancelled.
bool exitRequested();

// ---- Resources (resources_api.cpp) --------------------------------------
// The cursor image behind a handle from LoadCursor, or null.
const CursorImage* cursorFromHandle(HCURSOR h);

// A modal menu, dialog or message box takes the clicks made while it is up,
// so a click after it never pairs with one before it into a double-click.
// ModalSession (user/modal.h) does it when a modal call ends.
inline void forgetClicks() { userState().lastClick.valid = false; }

// ---- Modal loops (move_loop.cpp) -----------------------------------------
// The window follows the pointer: while the left button is held when
// `held`, else until the next click. `start` is where the drag began.
void runMoveLoop(HWND hwnd, Point start, bool held);

}  // namespace plat::user
