// The interface between the platform modules (USER, GDI, KERNEL, COMMDLG) and a
// desktop: the headless virtual desktop used by tests, or the real X11
// desktop through Qt. USER owns the window model and decides geometry;
// the backend shows windows, reports input and answers modal UI.
//
// USER calls the backend (and COMMDLG, for the colour dialog). About windows
// USER says no more than which window to look at again (created, destroyed,
// dirty, a damaged rectangle of its surface); the backend reads what the
// window now is from USER (backend/window_view.h) when it brings the
// desktop up to date. Modal UI and dialogs are calls with their arguments,
// answered before they return.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "win/types.h"

namespace plat {

class Surface;
struct CursorImage;
struct MenuTemplate;
struct DialogTemplate;
struct IconImage;

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

enum class ShowState { Normal, Minimized, Maximized };

// Input and desktop events, from the backend to USER.
struct Event {
    enum class Type {
        ButtonPress,    // button pressed at `screen`, over `hwnd` (null: not ours)
        ButtonRelease,  // button released
        Motion,         // pointer moved to `screen`; `hwnd` is the window that holds the
                        // pointer grab, else null. USER sends WM_MOUSEMOVE to its capture,
                        // else to the window of its model under `screen`
        Key,            // key `key` (a VK_ code) pressed in `hwnd`
        KeyRelease,
        Close,          // the desktop asks to close `hwnd` (close button)
        SysCommand,     // the desktop asks for `command` (SC_MINIMIZE, ...) on `hwnd`
        Configure,      // the user or window manager gave `hwnd` the outer rectangle `outer`;
                        // `imposed`: the manager laid it out so (a tile, a clamp), not the user
        StateChanged,   // the window manager minimized, maximized or restored `hwnd` (`state`)
        Activate,       // the desktop activated `hwnd` (null: another program)
        Expose,         // the desktop wants `hwnd` repainted
        Wake,           // nothing in particular; something may have changed
        DialogCommand,  // in the dialog `hwnd`: button `command` was pressed, or
                        // Enter (IDOK), Esc or its close box (IDCANCEL)
        MonitorsChanged,  // a monitor came, went or changed; Backend::monitors() has the new set
    };
    Type type = Type::Wake;
    HWND hwnd = nullptr;
    Point screen;
    MouseButton button = MouseButton::Left;
    int key = 0;
    unsigned command = 0;
    Rect outer;
    bool imposed = false;
    ShowState state = ShowState::Normal;
    std::uint32_t time = 0;  // milliseconds, the backend's clock
};

// A modal dialog box, laid out in pixels by USER from its template.
struct DialogControlView {
    int kind = 0;  // DialogControl::Kind as an int
    int id = -1;
    std::string text;
    Rect rect;  // client coordinates of the dialog
    bool isDefault = false;
    const IconImage* icon = nullptr;
};

struct DialogView {
    HWND hwnd = nullptr;   // the dialog's handle, as its procedure sees it
    HWND owner = nullptr;
    std::string caption;
    std::string fontName;
    int pointSize = 0;
    DWORD style = 0;
    Rect outer;   // screen coordinates, frame and caption included
    Rect client;  // screen coordinates
    std::vector<DialogControlView> controls;
};

// One monitor of the desktop, in screen coordinates.
struct Monitor {
    Rect rect;
    Rect work;  // the part that panels and docks leave free, within `rect`
    bool primary = false;
};

// A request for the colour dialog.
struct ColorRequest {
    COLORREF initial = 0;          // selected at start when `initialValid`
    bool initialValid = false;
    bool preventFullOpen = false;  // the custom-colour editor cannot be opened
    COLORREF custom[16] = {};
    COLORREF result = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // ---- The desktop ----
    // The whole desktop (the bounding box of all monitors), in device pixels.
    virtual Size screenSize() = 0;
    // The monitors, the primary one among them; never empty. The default is
    // one monitor that shows the whole screen, all of it free.
    virtual std::vector<Monitor> monitors() {
        Rect all = Rect::fromSize({0, 0}, screenSize());
        return {Monitor{all, all, true}};
    }
    // The frame a window of this style gets around its client area (bare
    // styles too: a window manager may frame a window that asks for none).
    virtual FrameExtents frameFor(DWORD style, DWORD exStyle) = 0;
    // Top-left corner of the outer rectangle for a window created with
    // x = CW_USEDEFAULT, within `area` (the primary monitor's work area);
    // `index` counts the defaulted windows so far.
    virtual Point defaultPosition(Size outerSize, int index, const Rect& area) = 0;
    // Milliseconds, monotonic.
    virtual std::uint32_t now() = 0;

    // ---- Windows (USER calls these after it changed its model) ----
    // A top-level window was created (hidden so far) or is gone.
    virtual void windowCreated(HWND hwnd) = 0;
    virtual void windowDestroyed(HWND hwnd) = 0;
    // Something of the window that a desktop shows changed: geometry,
    // style, visibility, show state, z-order or activation.
    virtual void windowDirty(HWND hwnd) = 0;
    // The client pixels in `rect` (client coordinates) changed.
    virtual void surfaceDamaged(HWND hwnd, const Rect& rect) = 0;
    // Among the pixels just told damaged, those in `rect` include some that
    // were see-through: the painted outline grew there. Drawing never makes
    // a pixel see-through again (only clearing the surface does, which
    // windowDirty tells), so outside such rectangles the outline is as it was.
    virtual void seeThroughPainted(HWND hwnd, const Rect& rect) {
        (void)hwnd;
        (void)rect;
    }

    // ---- Input ----
    // The pointer, anywhere on the screen.
    virtual Point cursorPos() = 0;
    // A button's state, wherever on the screen it is held.
    virtual bool buttonDown(MouseButton button) = 0;
    // Takes the next event. Without `wait` it returns false at once when
    // there is none. With `wait` it blocks until something happens (it may
    // then return false with nothing to report).
    virtual bool nextEvent(Event& event, bool wait) = 0;
    // While grabbed, every pointer event goes to `hwnd` (modal move loop).
    virtual void grabPointer(HWND hwnd) = 0;
    virtual void releasePointer() = 0;
    // The move loop's grab for a drag by the left button, held since the
    // press at `start`. Where another client holds the pointer so that the
    // grab fails, a desktop may ask its window manager to move the window
    // instead; by default it is grabPointer().
    virtual void grabPointerForDrag(HWND hwnd, Point start) {
        (void)start;
        grabPointer(hwnd);
    }
    // A waiting nextEvent() should return no later than `timeMs` (now()'s
    // clock), so that a deferred action of USER runs on time. A virtual
    // desktop whose clock moves only by its script may ignore it.
    virtual void requestWake(std::uint32_t timeMs) { (void)timeMs; }
    // Work the user does not see (a settings flush) is due at `timeMs`: a
    // waiting nextEvent() should return by then. A virtual desktop honours
    // it too: when the program waits with no input queued, its clock first
    // moves on to that time, as a real clock would while the user does
    // nothing.
    virtual void requestBackgroundWake(std::uint32_t timeMs) { requestWake(timeMs); }

    // ---- Modal UI; each returns when the user has answered ----
    virtual int messageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) = 0;
    virtual void beep(UINT type) = 0;
    // Shows `menu` with its top-left corner at `screen`; returns the chosen
    // command id, or 0 when nothing was chosen.
    virtual int popupMenu(HWND owner, const MenuTemplate& menu, Point screen) = 0;
    // Returns true with request.result set when a colour was confirmed.
    virtual bool chooseColor(HWND owner, ColorRequest& request) = 0;
    // A modal dialog box opens or closes. While it is open the backend shows
    // it above its owner and reports what the user does in it as
    // Event::DialogCommand; USER runs the modal loop.
    virtual void dialogOpened(const DialogView& view) { (void)view; }
    virtual void dialogClosed(HWND hwnd) { (void)hwnd; }
};

// The backend in use; set once by the entry point before WinMain runs.
Backend& backend();
void setBackend(Backend* backend);

}  // namespace plat
