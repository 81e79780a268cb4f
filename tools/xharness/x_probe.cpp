/*
 * Acts as an outside user of an X display over one xcb connection: it fakes mouse and keyboard
 * input through XTEST, reads back pixels, pointer, focus and cursor, and sends the window manager
 * the messages a taskbar or pager would. Input is followed by sync(), so the server has handled it
 * on return, though other programs may not have reacted yet; the polling helpers at the end wait
 * for that. Events are folded into two shared tallies by readEvents(), so a window has to be
 * watched before the action whose effects are asked for. The methods use the connection unchecked:
 * it must have opened.
 */
#include "x_probe.h"

#include <xcb/shape.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "xcb_reply.h"

namespace xh {


// Writes a binary PPM: a text header, then three bytes a pixel. `data` must hold width * height
// pixels, as the header promises that many.
bool Pixels::savePpm(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t p : data) {
        // Pixels are 0xRRGGBB and the casts keep the low byte of each shift: 0x2e8b57 is written
        // as 2e, 8b, 57, whatever the machine's byte order.
        unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

XProbe::XProbe(const std::string& display) {
    conn_ = xcb_connect(display.c_str(), nullptr);
    // xcb_connect returns an object even when it fails, and that too must be given back with
    // xcb_disconnect. The null left in conn_ keeps the destructor from doing it twice.
    if (xcb_connection_has_error(conn_)) {
        xcb_disconnect(conn_);
        conn_ = nullptr;
        return;
    }
    // The display's first screen. The pointer leads into the setup data that the connection owns,
    // so it is valid only until the disconnect.
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    root_ = screen_->root;
}

// The disconnect also makes the server destroy what this connection created, so a backdrop lives
// no longer than its probe.
XProbe::~XProbe() {
    if (conn_) xcb_disconnect(conn_);
}

// The size the server told at connect time: a later change of resolution does not show here.
int XProbe::screenWidth() const { return screen_->width_in_pixels; }
int XProbe::screenHeight() const { return screen_->height_in_pixels; }

// Creates the atom if no client has yet (only_if_exists is 0), so 0 means a failed request and not
// an unknown name. Each call is a round trip.
xcb_atom_t XProbe::atom(const std::string& name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    return r ? r->atom : 0;
}

// The focus itself is not wanted. The server answers a connection's requests in order, so once
// this reply is in, everything sent before has been handled, and the events it caused for this
// connection have arrived.
void XProbe::sync() {
    Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
}

// ---- Input -------------------------------------------------------------------

XPoint XProbe::pointer() {
    Reply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
    return r ? XPoint{r->root_x, r->root_y} : XPoint{};
}

// Buttons count from 1, and the core pointer mask has bits for 1 to 5: button 3 tests 0x100 << 2,
// or 0x400.
bool XProbe::buttonHeld(int button) {
    Reply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
    return r && (r->mask & (XCB_BUTTON_MASK_1 << (button - 1)));
}

void XProbe::moveBy(int dx, int dy) {
    // The detail 1 makes the motion relative; with 0 the two numbers would be a position on the
    // screen.
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, static_cast<std::int16_t>(dx),
                        static_cast<std::int16_t>(dy), 0);
    sync();
}

// With the root as destination window the target is in screen coordinates, wherever the pointer
// was.
void XProbe::warpTo(XPoint target) {
    xcb_warp_pointer(conn_, XCB_NONE, root_, 0, 0, 0, 0, static_cast<std::int16_t>(target.x),
                     static_cast<std::int16_t>(target.y));
    sync();
}

// Takes the pointer for this connection: until ungrabPointer(), other clients get no ordinary
// pointer events. Fails while another client holds a grab. Both modes are asynchronous, so input
// keeps flowing instead of freezing until it is allowed on.
bool XProbe::grabPointer() {
    Reply<xcb_grab_pointer_reply_t> r(xcb_grab_pointer_reply(
        conn_,
        xcb_grab_pointer(conn_, 0, root_,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    return r && r->status == XCB_GRAB_STATUS_SUCCESS;
}

void XProbe::ungrabPointer() {
    xcb_ungrab_pointer(conn_, XCB_CURRENT_TIME);
    sync();
}

// As moveBy(), but without the round trip: motions pile up in xcb's buffer and can reach the
// server in one burst. They go out with flush(), or with the next call that waits for a reply.
void XProbe::queueMotion(int dx, int dy) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 1, XCB_CURRENT_TIME, XCB_NONE, static_cast<std::int16_t>(dx),
                        static_cast<std::int16_t>(dy), 0);
}

void XProbe::flush() { xcb_flush(conn_); }

void XProbe::moveTo(XPoint target, int steps) {
    // Relative steps: a warp would make no raw events, unlike a mouse.
    for (int i = 0; i < 4; ++i) {
        // Each round starts from where the pointer really is, so a later one corrects what the
        // server made of the steps before, such as a stop at the screen's edge. After four rounds
        // it gives up silently; a caller that depends on the spot asks pointer().
        XPoint at = pointer();
        if (at == target) return;
        int n = std::max(1, steps);
        int dx = target.x - at.x, dy = target.y - at.y;
        int doneX = 0, doneY = 0;
        for (int s = 1; s <= n; ++s) {
            // The totals are rounded, not the single steps, so no remainder is lost. From (0,0) to
            // (10,3) in 4 steps they are (2,0), (5,1), (7,2), (10,3), sent as moves of (2,0),
            // (3,1), (2,1), (3,1).
            int wantX = dx * s / n, wantY = dy * s / n;
            if (wantX != doneX || wantY != doneY) moveBy(wantX - doneX, wantY - doneY);
            doneX = wantX;
            doneY = wantY;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

void XProbe::press(int button) {
    xcb_test_fake_input(conn_, XCB_BUTTON_PRESS, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE, 0,
                        0, 0);
    sync();
}

void XProbe::release(int button) {
    xcb_test_fake_input(conn_, XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button), XCB_CURRENT_TIME, XCB_NONE,
                        0, 0, 0);
    sync();
}

// Finds out by trying to grab: the server refuses with "already grabbed" if another client holds
// the pointer. A grab of this connection's own does not count, and the ungrab here would end it,
// so this does not belong between grabPointer() and ungrabPointer(). Other refusals and a missing
// reply also give false.
bool XProbe::pointerGrabbed() {
    Reply<xcb_grab_pointer_reply_t> r(xcb_grab_pointer_reply(
        conn_, xcb_grab_pointer(conn_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                                XCB_CURRENT_TIME),
        nullptr));
    if (r && r->status == XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(conn_, XCB_CURRENT_TIME);
        sync();
        return false;
    }
    return r && r->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

void XProbe::click(int button) {
    press(button);
    // Held for a moment, so that programs see a press and a release apart in time, as from a hand.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    release(button);
}

void XProbe::doubleClick(int button) {
    click(button);
    // The second press comes about 90 ms after the first: 30 held and 60 between, plus the round
    // trips.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    click(button);
}

// Types the key that bears `keysym`, by searching the server's keyboard mapping for its keycode.
// Does nothing if no key has it.
void XProbe::key(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
    if (!map) return;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    int per = map->keysyms_per_keycode;
    for (int i = 0; i < count; ++i) {
        // The table has `per` entries for each keycode, and only the first, the one without
        // modifiers, is compared. A symbol that needs Shift is therefore not found.
        if (syms[i * per] != keysym) continue;
        // Row 0 belongs to min_keycode: with a minimum of 8, a match in row 28 is keycode 36.
        auto code = static_cast<std::uint8_t>(setup->min_keycode + i);
        xcb_test_fake_input(conn_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        xcb_test_fake_input(conn_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
        return;
    }
}

// ---- The screen ----------------------------------------------------------------

Pixels XProbe::grab(const XRect& area) { return grabDrawable(root_, area); }

// The area starts at 0,0 because it is relative to the window, not to the screen. A window that is
// gone gives empty pixels.
Pixels XProbe::grabWindow(xcb_window_t w) {
    auto g = geometry(w);
    return g ? grabDrawable(w, {0, 0, g->width, g->height}) : Pixels{};
}

Pixels XProbe::grabDrawable(xcb_drawable_t drawable, const XRect& area) {
    Pixels px;
    Reply<xcb_get_image_reply_t> r(xcb_get_image_reply(
        conn_,
        xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), ~0u),
        nullptr));
    // The server refuses an area that reaches outside the screen, or a window that is not
    // viewable; the result is then empty, so callers check `data` before reading a pixel.
    if (!r) return px;
    px.width = area.width;
    px.height = area.height;
    px.data.resize(static_cast<std::size_t>(area.width) * area.height);
    const std::uint8_t* data = xcb_get_image_data(r.get());
    int len = xcb_get_image_data_length(r.get());
    // Only images of four bytes a pixel are understood. A 10 by 10 area needs 400 bytes; at 16
    // bits a pixel only 200 come, and the result is empty.
    if (len < area.width * area.height * 4) return Pixels{};
    for (std::size_t i = 0; i < px.data.size(); ++i) {
        std::uint32_t v;
        std::memcpy(&v, data + i * 4, 4);
        // The top byte is no part of the colour and may hold anything; without it a pixel compares
        // equal to a plain 0xRRGGBB.
        px.data[i] = v & 0xFFFFFFu;
    }
    return px;
}

std::optional<CursorShape> XProbe::cursor() {
    // XFixes wants the client to state its version before its other requests, so this comes first
    // although the answer's numbers go unused.
    Reply<xcb_xfixes_query_version_reply_t> v(
        xcb_xfixes_query_version_reply(conn_, xcb_xfixes_query_version(conn_, 4, 0), nullptr));
    if (!v) return std::nullopt;
    Reply<xcb_xfixes_get_cursor_image_reply_t> r(
        xcb_xfixes_get_cursor_image_reply(conn_, xcb_xfixes_get_cursor_image(conn_), nullptr));
    if (!r) return std::nullopt;
    CursorShape shape{r->width, r->height, r->xhot, r->yhot, {}};
    const std::uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r.get());
    shape.argb.assign(px, px + xcb_xfixes_get_cursor_image_cursor_image_length(r.get()));
    return shape;
}

// ---- What happens to a window ------------------------------------------------------

void XProbe::selectInput(xcb_window_t w, std::uint32_t mask) {
    // The server replaces a client's event mask on a window, it does not add to it. The union of
    // all asked for so far is kept here, so that watchKeyboardGrab() does not undo watch() on the
    // same window.
    std::uint32_t& all = selected_[w];
    all |= mask;
    xcb_change_window_attributes(conn_, w, XCB_CW_EVENT_MASK, &all);
}

// Empties the event queue into seen_ and keyboardGrabbed_; the events themselves are dropped. The
// sync first brings in the events of everything the server has done so far.
void XProbe::readEvents() {
    sync();
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(conn_, &xcb_shape_id);
    while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        // The top bit marks an event sent by a client; without it such an event counts like the
        // server's own.
        std::uint8_t type = e->response_type & 0x7f;
        if (type == XCB_UNMAP_NOTIFY) ++seen_.unmaps;
        // Extension events have no fixed number: the server assigns the base at run time.
        if (shape && shape->present && type == shape->first_event + XCB_SHAPE_NOTIFY) ++seen_.shapeChanges;
        // When a client grabs the keyboard, the focus window is told it lost the focus with mode
        // "grab", and "ungrab" brings it back. An ordinary change of focus has another mode and
        // leaves the flag alone.
        if (type == XCB_FOCUS_OUT && reinterpret_cast<xcb_focus_out_event_t*>(e)->mode == XCB_NOTIFY_MODE_GRAB)
            keyboardGrabbed_ = true;
        if (type == XCB_FOCUS_IN && reinterpret_cast<xcb_focus_in_event_t*>(e)->mode == XCB_NOTIFY_MODE_UNGRAB)
            keyboardGrabbed_ = false;
        std::free(e);
    }
}

void XProbe::watch(xcb_window_t w) {
    selectInput(w, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    xcb_shape_select_input(conn_, w, 1);
    sync();
}

// Counts since the last call, over all watched windows together. Calling it once just before an
// action discards what came earlier.
XProbe::Seen XProbe::takeSeen() {
    readEvents();
    Seen s = seen_;
    seen_ = {};
    return s;
}

// ---- The keyboard ------------------------------------------------------------------

xcb_window_t XProbe::focus() {
    Reply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    return r ? r->focus : 0;
}

void XProbe::watchKeyboardGrab() {
    // Old events are read before the flag is cleared; left in the queue, they could set it again
    // later. A grab already in force goes unnoticed, so this is called before the action that
    // should grab.
    readEvents();
    keyboardGrabbed_ = false;
    // Every window, not only the one with the focus now: a click that
    // opens a menu may move the focus (a click-to-focus manager) before
    // the menu grabs the keyboard.
    std::vector<xcb_window_t> all{root_};
    collectClients(root_, 0, all);
    for (xcb_window_t w : all) selectInput(w, XCB_EVENT_MASK_FOCUS_CHANGE);
    sync();
}

bool XProbe::keyboardGrabbed() {
    readEvents();
    return keyboardGrabbed_;
}

// ---- The window manager ---------------------------------------------------------

void XProbe::sendToRoot(xcb_window_t w, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2,
                        std::uint32_t d3, std::uint32_t d4) {
    xcb_client_message_event_t ev;
    // The whole event goes over the wire, so unused bytes are zeroed rather than sent as they
    // happen to be.
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = type;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    ev.data.data32[3] = d3;
    ev.data.data32[4] = d4;
    // This mask delivers the message to whoever manages the root's children, as EWMH and ICCCM
    // ask. It is a request: on return the server has passed it on, but the manager may not have
    // acted, or may ignore it.
    xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    sync();
}

// Action 1 adds the states and 0 removes them; both directions travel in one message, so the
// manager can change them together. The 2 says that a pager or taskbar asks, not the window's own
// program.
void XProbe::requestMaximize(xcb_window_t w, bool on) {
    sendToRoot(w, atom("_NET_WM_STATE"), on ? 1 : 0, atom("_NET_WM_STATE_MAXIMIZED_VERT"),
               atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2, 0);
}

// The 3 is ICCCM's IconicState.
void XProbe::requestIconify(xcb_window_t w) { sendToRoot(w, atom("WM_CHANGE_STATE"), 3, 0, 0, 0, 0); }

void XProbe::requestClose(xcb_window_t w) { sendToRoot(w, atom("_NET_CLOSE_WINDOW"), 0, 2, 0, 0, 0); }

void XProbe::requestMoveResize(xcb_window_t w, const XRect& outer) {
    // Without known extents the frame counts as nothing, and the client gets the full outer size.
    // With borders of 5 and a title of 25, an outer 640 by 480 asks for a client of 630 by 450.
    // The outer size must exceed the frame, as the differences are sent unsigned.
    auto ext = frameExtents(w).value_or(Extents{});
    // North-west gravity: x and y place the frame, width and height the client.
    std::uint32_t flags = 1u | (0xFu << 8) | (2u << 12);
    sendToRoot(w, atom("_NET_MOVERESIZE_WINDOW"), flags, static_cast<std::uint32_t>(outer.x),
               static_cast<std::uint32_t>(outer.y), static_cast<std::uint32_t>(outer.width - ext.left - ext.right),
               static_cast<std::uint32_t>(outer.height - ext.top - ext.bottom));
}

// ---- Another program's window ----------------------------------------------------

xcb_window_t XProbe::createBackdrop(const XRect& area, std::uint32_t colorA, std::uint32_t colorB, int cell) {
    // Draws one tile that the server repeats as the window's background, so the pattern is
    // repainted without this program handling any expose event. With a cell of 8 the tile is 16 by
    // 16: colorB at (0,0) and (8,8), colorA in the other two squares.
    xcb_pixmap_t tile = xcb_generate_id(conn_);
    xcb_create_pixmap(conn_, screen_->root_depth, tile, root_, static_cast<std::uint16_t>(2 * cell),
                      static_cast<std::uint16_t>(2 * cell));
    xcb_gcontext_t gc = xcb_generate_id(conn_);
    xcb_create_gc(conn_, gc, tile, XCB_GC_FOREGROUND, &colorA);
    xcb_rectangle_t all{0, 0, static_cast<std::uint16_t>(2 * cell), static_cast<std::uint16_t>(2 * cell)};
    xcb_poly_fill_rectangle(conn_, tile, gc, 1, &all);
    xcb_change_gc(conn_, gc, XCB_GC_FOREGROUND, &colorB);
    xcb_rectangle_t cells[2] = {{0, 0, static_cast<std::uint16_t>(cell), static_cast<std::uint16_t>(cell)},
                                {static_cast<std::int16_t>(cell), static_cast<std::int16_t>(cell),
                                 static_cast<std::uint16_t>(cell), static_cast<std::uint16_t>(cell)}};
    xcb_poly_fill_rectangle(conn_, tile, gc, 2, cells);
    xcb_free_gc(conn_, gc);

    xcb_window_t w = xcb_generate_id(conn_);
    std::uint32_t values[] = {tile};
    xcb_create_window(conn_, XCB_COPY_FROM_PARENT, w, root_, static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen_->root_visual, XCB_CW_BACK_PIXMAP, values);
    // The window keeps its own reference to the tile, so the id can be freed at once.
    xcb_free_pixmap(conn_, tile);
    const char title[] = "backdrop";
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                        title);
    // Placed where asked (user-specified position and size), no decoration.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 2 | 4 | 8;
    hints[1] = static_cast<std::uint32_t>(area.x);
    hints[2] = static_cast<std::uint32_t>(area.y);
    hints[3] = static_cast<std::uint32_t>(area.width);
    hints[4] = static_cast<std::uint32_t>(area.height);
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    // Flag 2 says that only the decorations field, the third, counts; its 0 asks for none. This
    // and the size hints are set before the map, since a manager reads them as it takes the window
    // in.
    std::uint32_t motif[5] = {2, 0, 0, 0, 0};
    xcb_atom_t motifAtom = atom("_MOTIF_WM_HINTS");
    xcb_change_property(conn_, XCB_PROP_MODE_REPLACE, w, motifAtom, motifAtom, 32, 5, motif);
    xcb_map_window(conn_, w);
    sync();
    // A slow manager may take a while to map it. The window is returned after five seconds even if
    // it is not viewable by then.
    waitFor([&] { return viewable(w); }, std::chrono::milliseconds(5000));
    return w;
}

void XProbe::raise(xcb_window_t w) {
    std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    // Enough by itself where nobody manages windows. Under a manager the restacking may be
    // redirected to it, so the activation message then asks for the same in the manager's own
    // terms.
    xcb_configure_window(conn_, w, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    sendToRoot(w, atom("_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME, 0, 0, 0);
    sync();
}

// Looks every 20 ms, the last time at or after the end of the period; a lapse shorter than that
// can slip through between two looks.
bool XProbe::holdsFor(const std::function<bool()>& holds, std::chrono::milliseconds period) {
    auto end = std::chrono::steady_clock::now() + period;
    for (;;) {
        if (!holds()) return false;
        if (std::chrono::steady_clock::now() >= end) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool XProbe::settles(const std::function<bool()>& state, std::chrono::milliseconds hold,
                     std::chrono::milliseconds timeout) {
    auto since = std::chrono::steady_clock::now();
    return waitFor(
        [&] {
            auto now = std::chrono::steady_clock::now();
            // Every lapse starts the count anew. With a hold of 300 ms and a timeout of 1000, a
            // last lapse at 500 settles at about 800, while one at 900 fails. The timeout
            // therefore has to be longer than the hold.
            if (!state()) since = now;
            return now - since >= hold;
        },
        timeout);
}

bool XProbe::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Asked before the clock is read, so a timeout of zero or below still gets one look, and a
        // condition met during the last sleep still counts.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace xh
