#include "qt/xcb/x11.h"

#include <QGuiApplication>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "qt/xcb/reply.h"

namespace plat::qt {

// Takes the first TrueColor visual of depth 32, the depth that leaves room for an alpha channel; 0
// when the screen has none.
xcb_visualid_t translucentVisualOf(const xcb_screen_t* screen) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
        if (d.data->depth != 32) continue;
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return v.data->visual_id;
    }
    return 0;
}

namespace {
int screenNumber() {
    int screen = 0;
    const char* display = std::getenv("DISPLAY");
    char* host = nullptr;
    int dpy = 0;
    // A DISPLAY of ":0.1" gives screen 1; an unset one leaves screen 0.
    if (display && xcb_parse_display(display, &host, &dpy, &screen)) std::free(host);
    return screen;
}
}  // namespace

X11::X11() {
    // The interface is null when Qt runs on another platform, such as Wayland.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    conn_ = x11 ? x11->connection() : nullptr;
    if (!conn_) {
        std::fputs("ravireda: Qt is not using an X11 connection\n", stderr);
        std::abort();
    }
    int wanted = screenNumber();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
        // The first screen is kept as the fallback for a wanted number beyond the last one.
        if (i == 0 || i == wanted) screen_ = it.data;
        if (i == wanted) break;
    }
    root_ = screen_->root;
}

// One round trip per name, then served from the map. A failed request is remembered as
// XCB_ATOM_NONE too, so it is not tried again.
xcb_atom_t X11::atom(const char* name) {
    auto found = atoms_.find(name);
    if (found != atoms_.end()) return found->second;
    auto r = ownReply(xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    atoms_[name] = a;
    return a;
}

void X11::askManager(xcb_window_t window, const char* request, std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t m;
    std::memset(&m, 0, sizeof m);
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = atom(request);
    for (std::size_t i = 0; i < data.size(); ++i) m.data.data32[i] = data[i];
    xcb_send_event(conn_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&m));
}

bool X11::managerSupports(const char* hint) {
    xcb_atom_t wanted = atom(hint);
    for (std::uint32_t a : property32(root_, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM))
        if (a == wanted) return true;
    return false;
}

std::vector<std::uint32_t> X11::property32(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    std::vector<std::uint32_t> values;
    // The limit counts 32-bit units: at most 1024 values are read, and a longer property is cut
    // there.
    auto r = ownReply(xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, window, property, type, 0, 1024),
                                          nullptr));
    // A property that is not set comes back with format 0 and so gives an empty list, like one of
    // another type.
    if (!r || r->format != 32 || r->type != type) return values;
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    values.assign(data, data + xcb_get_property_value_length(r.get()) / 4);
    return values;
}

// Asked of the server because the size in the connection setup dates from connecting and misses
// later RandR changes; it serves only as the fallback.
Size X11::rootSize() {
    auto r = ownReply(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, root_), nullptr));
    if (!r) return {screen_->width_in_pixels, screen_->height_in_pixels};
    return {r->width, r->height};
}

std::optional<Rect> X11::rootGeometry(xcb_window_t window) {
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two.
    auto geometryCookie = xcb_get_geometry(conn_, window);
    auto originCookie = xcb_translate_coordinates(conn_, window, root_, 0, 0);
    auto g = ownReply(xcb_get_geometry_reply(conn_, geometryCookie, nullptr));
    auto o = ownReply(xcb_translate_coordinates_reply(conn_, originCookie, nullptr));
    if (!g || !o) return std::nullopt;
    // The origin translated is the window's inner corner, so the rectangle leaves out the X
    // border.
    return Rect::fromSize({o->dst_x, o->dst_y}, {g->width, g->height});
}

std::optional<int> X11::borderWidth(xcb_window_t window) {
    auto g = ownReply(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, window), nullptr));
    if (!g) return std::nullopt;
    return g->border_width;
}

std::optional<Rect> X11::outerGeometry(xcb_window_t window) {
    auto border = borderWidth(window);
    auto inside = rootGeometry(window);
    if (!border || !inside) return std::nullopt;
    // With a border of 2, an inside of 100,100 to 300,200 becomes 98,98 to 302,202.
    return Rect{inside->left - *border, inside->top - *border, inside->right + *border, inside->bottom + *border};
}

xcb_window_t X11::topLevel(xcb_window_t window) {
    // Climbs through a manager's frames to the child of the root, at most 8 levels. When a query
    // fails, the window reached so far is the answer.
    for (int depth = 0; depth < 8; ++depth) {
        auto tree = ownReply(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, window), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_NONE) return window;
        window = tree->parent;
    }
    return window;
}

std::optional<Rect> X11::topLevelGeometry(xcb_window_t window) { return rootGeometry(topLevel(window)); }

bool X11::viewable(xcb_window_t window) {
    auto r = ownReply(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, window), nullptr));
    // Viewable means that the window and all its ancestors are mapped, so a mapped window in an
    // unmapped frame gives false.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

xcb_window_t X11::windowManager() {
    xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    auto onRoot = property32(root_, check, XCB_ATOM_WINDOW);
    if (onRoot.empty() || onRoot[0] == 0) return 0;
    // A stale property from a window manager that has gone names a window
    // that no longer points to itself.
    auto onChild = property32(onRoot[0], check, XCB_ATOM_WINDOW);
    return (!onChild.empty() && onChild[0] == onRoot[0]) ? onRoot[0] : 0;
}

bool X11::redirected() {
    auto r = ownReply(xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, root_), nullptr));
    // X lets only one client at a time select this on the root, and all_event_masks joins every
    // client's selection: it reveals a window manager even when windowManager() finds none.
    return r && (r->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

bool X11::buttonDown() {
    auto r = ownReply(xcb_query_pointer_reply(conn_, xcb_query_pointer(conn_, root_), nullptr));
    constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                       XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
    return r && (r->mask & kButtons);
}

}  // namespace plat::qt
