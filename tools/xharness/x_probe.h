// A test's own client of the X server: it drives the pointer and keys with
// XTest (so the server makes the same events a mouse would, raw events
// included), reads pixels back from the screen and looks at the windows.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace xh {

struct XPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const XPoint&, const XPoint&) = default;
};

struct XRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    XPoint center() const { return {x + width / 2, y + height / 2}; }
    bool contains(XPoint p) const { return p.x >= x && p.x < right() && p.y >= y && p.y < bottom(); }
    friend bool operator==(const XRect&, const XRect&) = default;
    friend std::ostream& operator<<(std::ostream& os, const XRect& r) {
        return os << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
    }
};

// Pixels 0x00RRGGBB, row by row.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;
    std::uint32_t at(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
    // Writes a binary PPM (for a failing test to leave behind).
    bool savePpm(const std::string& path) const;
};

struct CursorShape {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<std::uint32_t> argb;  // 0xAARRGGBB
};

struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
};

class XProbe {
public:
    explicit XProbe(const std::string& display);
    ~XProbe();
    XProbe(const XProbe&) = delete;
    XProbe& operator=(const XProbe&) = delete;

    bool ok() const { return conn_ != nullptr; }
    xcb_connection_t* connection() const { return conn_; }
    xcb_window_t root() const { return root_; }
    int screenWidth() const;
    int screenHeight() const;
    xcb_atom_t atom(const std::string& name);

    // ---- Input through XTest ----
    XPoint pointer();
    // Moves in small relative steps, as a hand on a mouse would.
    void moveTo(XPoint target, int steps = 8);
    void moveBy(int dx, int dy);
    // Moves the pointer the way a program does (WarpPointer): no raw
    // events, no motion of a device.
    void warpTo(XPoint target);
    // Holds the pointer the way another program's menu or drag would: every
    // pointer event goes to this client until ungrabPointer().
    bool grabPointer();
    void ungrabPointer();
    // A relative motion sent without waiting for the server (for a steady
    // stream of events); flush() sends what is queued.
    void queueMotion(int dx, int dy);
    void flush();
    void press(int button);
    void release(int button);
    void click(int button);
    // Whether the server holds pointer button `button` down, as every X
    // program sees it (the core pointer's state).
    bool buttonHeld(int button);
    // Whether another client holds a grab of the pointer (a move loop).
    bool pointerGrabbed();
    // Two clicks 60 ms apart, as a hand makes them: well within the
    // double-click time.
    void doubleClick(int button);
    void key(std::uint32_t keysym);
    void sync();

    // ---- The screen ----
    Pixels grab(const XRect& area);
    // The window's own pixels, all of it (XWayland keeps each top-level
    // window's picture, where its root shows none).
    Pixels grabWindow(xcb_window_t w);
    // The cursor the server shows now (XFixes).
    std::optional<CursorShape> cursor();

    // ---- Windows ----
    // Client windows (the ones with WM_STATE, or the root's children
    // without a window manager) whose WM_NAME is `title`.
    std::vector<xcb_window_t> windowsNamed(const std::string& title);
    // The windows whose WM_CLASS has this class (its second string).
    std::vector<xcb_window_t> windowsOfClass(const std::string& wmClass);
    std::optional<int> pidOf(xcb_window_t w);
    // The window its WM_TRANSIENT_FOR names; nothing when it names none.
    std::optional<xcb_window_t> transientFor(xcb_window_t w);
    // The window's area on the screen (its client area under a window manager).
    std::optional<XRect> geometry(xcb_window_t w);
    bool viewable(xcb_window_t w);
    // The window's X border width (0 when it is gone).
    int borderWidth(xcb_window_t w);
    // The window's area with its X border around it.
    std::optional<XRect> outerGeometry(xcb_window_t w);
    // Whether the window's X border shows: it has one, and its bounding
    // shape (if any) keeps it.
    bool borderShown(xcb_window_t w);
    std::string name(xcb_window_t w);
    std::vector<std::string> netWmState(xcb_window_t w);
    std::optional<Extents> frameExtents(xcb_window_t w);
    // Whether the window asks for the manager's decorations (no Motif hints
    // saying otherwise).
    bool asksForDecorations(xcb_window_t w);
    // Number of rectangles of the window's bounding shape; nothing when the
    // window has no shape of its own.
    std::optional<int> shapeRectangles(xcb_window_t w);
    // Whether WM_STATE says iconic.
    bool iconic(xcb_window_t w);
    // Top-level windows bottom to top (the root's children).
    std::vector<xcb_window_t> stacking();
    // The root's child that holds `w` (its frame under a window manager).
    xcb_window_t topLevelOf(xcb_window_t w);
    // The toolkit's menus on the screen: mapped override-redirect children
    // of the root larger than a pixel.
    std::vector<XRect> popups();

    // ---- What happens to a window ----
    // From now on counts the window's unmaps and changes of its shape.
    void watch(xcb_window_t w);
    struct Seen {
        int unmaps = 0;
        int shapeChanges = 0;
    };
    // What happened since the last call.
    Seen takeSeen();

    // ---- The keyboard ----
    // The window with the keyboard focus (0 for none, 1 for PointerRoot).
    xcb_window_t focus();
    // From now on notes when a client grabs the keyboard, as a menu does
    // once it takes keys: the server tells the window that had the focus
    // (or the root) with a FocusOut of mode Grab. Every window there is
    // now is watched.
    void watchKeyboardGrab();
    // Whether the keyboard was grabbed since watchKeyboardGrab and is not
    // released yet.
    bool keyboardGrabbed();

    // ---- Asking the window manager, as a pager or taskbar would ----
    void requestMaximize(xcb_window_t w, bool on);
    void requestIconify(xcb_window_t w);
    void requestClose(xcb_window_t w);
    void requestMoveResize(xcb_window_t w, const XRect& outer);

    // ---- A window of another program ----
    // A managed, undecorated window at `area` showing a two-colour checker
    // of `cell` pixels; the server paints it.
    xcb_window_t createBackdrop(const XRect& area, std::uint32_t colorA, std::uint32_t colorB, int cell = 8);
    // Raises `w` as its program or the user would: a request on the window
    // itself, which a window manager carries out on its frame, and an
    // activation as a taskbar asks it (fluxbox raises only then).
    void raise(xcb_window_t w);

    // Waits until `done` holds, checking every 20 ms.
    static bool waitFor(const std::function<bool()>& done,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Whether `holds` holds all through `period`, checked every 20 ms: for
    // what must not happen, `period` is the time the program is given to
    // do it anyway.
    static bool holdsFor(const std::function<bool()>& holds, std::chrono::milliseconds period);
    // Waits until `state` has held all through `hold` (a window that has
    // settled, as the user sees it before acting on it), checking every 20 ms.
    static bool settles(const std::function<bool()>& state, std::chrono::milliseconds hold,
                        std::chrono::milliseconds timeout);

private:
    Pixels grabDrawable(xcb_drawable_t drawable, const XRect& area);
    std::vector<std::uint32_t> property32(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type);
    void sendToRoot(xcb_window_t w, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2,
                    std::uint32_t d3, std::uint32_t d4);
    void collectClients(xcb_window_t w, int depth, std::vector<xcb_window_t>& out);
    // Adds to the events this client selects on `w`.
    void selectInput(xcb_window_t w, std::uint32_t mask);
    // Takes the events that came in and notes what they say.
    void readEvents();

    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    Seen seen_;
    std::map<xcb_window_t, std::uint32_t> selected_;
    bool keyboardGrabbed_ = false;
    xcb_window_t root_ = 0;
};

}  // namespace xh
