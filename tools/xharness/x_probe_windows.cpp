// What the probe reads of the windows on the screen: properties, names,
// places, state, shapes and the stacking order.
#include "x_probe.h"

#include <xcb/shape.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "xcb_reply.h"

namespace xh {

// Reads at most 4096 items, since the request counts its length in 32-bit units. An absent
// property comes back with format 0 and one of another type with no value, so both give an empty
// vector, as does a window that is gone. Callers therefore check the size before they index.
std::vector<std::uint32_t> XProbe::property32(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    std::vector<std::uint32_t> v;
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, w, prop, type, 0, 4096), nullptr));
    if (!r || r->format != 32) return v;
    const auto* d = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes: a value of 16 bytes gives 4 items. The copy is needed because the
    // data belongs to the reply, which is freed on return.
    v.assign(d, d + xcb_get_property_value_length(r.get()) / 4);
    return v;
}

// Takes whatever type the name has, so both STRING and UTF8_STRING titles are read, as raw bytes.
// The limit of 256 units cuts a title after 1024 bytes. A missing name and a vanished window both
// read as empty.
std::string XProbe::name(xcb_window_t w) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        conn_, xcb_get_property(conn_, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!r || r->format != 8) return {};
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

std::vector<xcb_window_t> XProbe::windowsOfClass(const std::string& wmClass) {
    std::vector<xcb_window_t> all, of;
    collectClients(root_, 0, all);
    for (xcb_window_t w : all) {
        Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
        if (!r || r->format != 8) continue;
        // WM_CLASS: the instance, a NUL, the class, a NUL.
        std::string value(static_cast<const char*>(xcb_get_property_value(r.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
        auto nul = value.find('\0');
        // The closing NUL is part of the comparison, so a mere prefix fails. With "xterm\0XTerm\0"
        // the first NUL is at 5 and the class starts at 6: "XTerm" matches, while "XTer" fails on
        // its NUL against the "m".
        if (nul != std::string::npos && value.compare(nul + 1, wmClass.size() + 1, wmClass + '\0') == 0)
            of.push_back(w);
    }
    return of;
}

// Appends every descendant, each parent ahead of its own children, whatever its properties;
// callers do the filtering. Starting from the root at depth 0 it reaches four levels down, enough
// to find a client inside a window manager's nested frames. A window destroyed during the walk
// just ends its branch.
void XProbe::collectClients(xcb_window_t w, int depth, std::vector<xcb_window_t>& out) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr));
    if (!tree) return;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    int n = xcb_query_tree_children_length(tree.get());
    for (int i = 0; i < n; ++i) {
        out.push_back(kids[i]);
        if (depth < 3) collectClients(kids[i], depth + 1, out);
    }
}

std::vector<xcb_window_t> XProbe::windowsNamed(const std::string& title) {
    std::vector<xcb_window_t> all, named;
    collectClients(root_, 0, all);
    for (xcb_window_t w : all)
        if (name(w) == title) named.push_back(w);
    return named;
}

std::optional<int> XProbe::pidOf(xcb_window_t w) {
    auto v = property32(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (v.empty()) return std::nullopt;
    return static_cast<int>(v[0]);
}

std::optional<xcb_window_t> XProbe::transientFor(xcb_window_t w) {
    auto v = property32(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    if (v.empty() || v[0] == XCB_NONE) return std::nullopt;
    return v[0];
}

std::optional<XRect> XProbe::geometry(xcb_window_t w) {
    // Both requests go out before either reply is awaited, which costs one round trip instead of
    // two. The position comes from the translation because the geometry reply gives x and y
    // relative to the parent, which may be a frame.
    auto gc = xcb_get_geometry(conn_, w);
    auto tc = xcb_translate_coordinates(conn_, w, root_, 0, 0);
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn_, gc, nullptr));
    Reply<xcb_translate_coordinates_reply_t> t(xcb_translate_coordinates_reply(conn_, tc, nullptr));
    if (!g || !t) return std::nullopt;
    return XRect{t->dst_x, t->dst_y, g->width, g->height};
}

bool XProbe::viewable(xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr));
    // Viewable means that the window and all its ancestors are mapped; a mapped window inside an
    // unmapped frame does not count.
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

int XProbe::borderWidth(xcb_window_t w) {
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr));
    return g ? g->border_width : 0;
}

std::optional<XRect> XProbe::outerGeometry(xcb_window_t w) {
    auto inside = geometry(w);
    if (!inside) return std::nullopt;
    int b = borderWidth(w);
    // geometry() gives the area inside the border, so the border is added on both sides:
    // 100x50+10+20 with a border of 2 becomes 104x54+8+18.
    return XRect{inside->x - b, inside->y - b, inside->width + 2 * b, inside->height + 2 * b};
}

// Shape extents are measured from the corner inside the border: an intact border of 2 starts at
// -2, a shape cut to the window's own area at 0. A failed shape query counts as a border that
// shows.
bool XProbe::borderShown(xcb_window_t w) {
    if (borderWidth(w) == 0) return false;
    Reply<xcb_shape_query_extents_reply_t> q(
        xcb_shape_query_extents_reply(conn_, xcb_shape_query_extents(conn_, w), nullptr));
    // A bounding shape keeps the border when it reaches outside the window's area.
    return !q || !q->bounding_shaped || q->bounding_shape_extents_x < 0 || q->bounding_shape_extents_y < 0;
}

std::vector<std::string> XProbe::netWmState(xcb_window_t w) {
    std::vector<std::string> names;
    for (std::uint32_t a : property32(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM)) {
        Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(conn_, xcb_get_atom_name(conn_, a), nullptr));
        // Atom names carry no terminating NUL, hence the explicit length. An atom the server
        // cannot name is skipped.
        if (r)
            names.emplace_back(xcb_get_atom_name_name(r.get()),
                               static_cast<std::size_t>(xcb_get_atom_name_name_length(r.get())));
    }
    return names;
}

bool XProbe::asksForDecorations(xcb_window_t w) {
    xcb_atom_t motif = atom("_MOTIF_WM_HINTS");
    auto v = property32(w, motif, motif);
    constexpr std::uint32_t kDecorationsGiven = 2;
    // Item 0 holds the flags and item 2 the decorations, which count only if their flag is set.
    // Flags 2 with decorations 0 gives false; no hints at all gives true.
    return v.size() < 3 || !(v[0] & kDecorationsGiven) || v[2] != 0;
}

std::optional<Extents> XProbe::frameExtents(xcb_window_t w) {
    auto v = property32(w, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    if (v.size() < 4) return std::nullopt;
    // The property's order is left, right, top, bottom, the same as the fields of Extents;
    // reordering those fields would break this.
    return Extents{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3])};
}

std::optional<int> XProbe::shapeRectangles(xcb_window_t w) {
    Reply<xcb_shape_query_extents_reply_t> q(
        xcb_shape_query_extents_reply(conn_, xcb_shape_query_extents(conn_, w), nullptr));
    // An unshaped window gives nothing, which differs from 0, the count for a shape that is empty.
    if (!q || !q->bounding_shaped) return std::nullopt;
    Reply<xcb_shape_get_rectangles_reply_t> r(xcb_shape_get_rectangles_reply(
        conn_, xcb_shape_get_rectangles(conn_, w, XCB_SHAPE_SK_BOUNDING), nullptr));
    if (!r) return std::nullopt;
    return static_cast<int>(r->rectangles_len);
}

bool XProbe::iconic(xcb_window_t w) {
    xcb_atom_t a = atom("WM_STATE");
    auto v = property32(w, a, a);
    // 3 is IconicState in the ICCCM. A window without WM_STATE counts as not iconic.
    return !v.empty() && v[0] == 3;
}

std::vector<xcb_window_t> XProbe::stacking() {
    std::vector<xcb_window_t> out;
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, root_), nullptr));
    if (!tree) return out;
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    // The server lists children bottom to top, so the last one is the topmost. Unmapped windows
    // are in the list too.
    out.assign(kids, kids + xcb_query_tree_children_length(tree.get()));
    return out;
}

std::vector<XRect> XProbe::popups() {
    std::vector<XRect> found;
    for (xcb_window_t top : stacking()) {
        Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, top), nullptr));
        if (!a || !a->override_redirect || a->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        auto g = geometry(top);
        if (g && g->width > 1 && g->height > 1) found.push_back(*g);
    }
    return found;
}

// Climbs until the parent is the root: for a client in a frame it returns the frame. The root
// itself has no parent and is returned as it is. If a query fails, the last window reached is the
// answer, and the climb stops after 8 steps.
xcb_window_t XProbe::topLevelOf(xcb_window_t w) {
    for (int i = 0; i < 8; ++i) {
        Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_NONE) return w;
        w = tree->parent;
    }
    return w;
}

}  // namespace xh
