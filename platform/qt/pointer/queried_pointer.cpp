/*
 * Keeps the server's last pointer answer so that calls close together share one round trip.
 */
#include "qt/pointer/queried_pointer.h"

#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
constexpr std::uint32_t kSnapshotLifeMs = 4;
}  // namespace

PointerSnapshot QueriedPointer::ask() {
    xcb_connection_t* c = x11_.connection();
    XcbReply<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(c, xcb_query_pointer(c, x11_.root()), nullptr));
    // Without a reply the previous snapshot stays and is served as if new.
    if (r) {
        last_.position = {r->root_x, r->root_y};
        last_.buttons = r->mask;
        last_.child = r->child;
        last_.childKnown = true;
    }
    askedAt_ = clock_();
    valid_ = true;
    return last_;
}

PointerSnapshot QueriedPointer::recent(bool untilForgotten) {
    // The unsigned difference survives a clock wrap: asked at 0xFFFFFFFE and read at 1, the age is
    // 3.
    if (valid_ && (untilForgotten || clock_() - askedAt_ <= kSnapshotLifeMs)) return last_;
    return ask();
}

}  // namespace plat::qt
