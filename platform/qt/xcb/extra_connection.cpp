/*
 * Opens a second xcb connection and remembers the root of its default screen.
 */
#include "qt/xcb/extra_connection.h"

namespace plat::qt {

std::unique_ptr<ExtraConnection> ExtraConnection::open() {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        // Even a failed xcb_connect returns an object that has to be disconnected.
        xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen at the latest, so the iterator's data stays valid.
    for (int i = 0; i < screen && it.rem > 1; ++i) xcb_screen_next(&it);
    return std::unique_ptr<ExtraConnection>(new ExtraConnection(c, it.data->root));
}

ExtraConnection::~ExtraConnection() { xcb_disconnect(c_); }

}  // namespace plat::qt
