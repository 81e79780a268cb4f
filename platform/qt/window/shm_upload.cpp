/*
 * Copies pixel rows into a shared segment and asks the server to draw from there. attach() must
 * succeed before put() can send; put() then moves next_ through the two halves, waiting only when
 * it enters a half whose earlier contents the server may still be reading. detach() returns the
 * object to its unattached state.
 */
#include "qt/window/shm_upload.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "qt/xcb/reply.h"

namespace plat::qt {

namespace {
constexpr std::size_t kAlign = 64;
}  // namespace

ShmUpload::~ShmUpload() { detach(); }

bool ShmUpload::attach(xcb_connection_t* c, std::size_t bytes) {
    detach();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
    if (!ext || !ext->present) return false;
    XcbReply<xcb_shm_query_version_reply_t> version(
        xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
    if (!version) return false;
    int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    std::uint32_t segment = xcb_generate_id(c);
    // The checked request waits for the server's verdict, so the id is removed only after the
    // server has tried to attach it. The final 1 gives the server read-only access.
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment, static_cast<std::uint32_t>(id), 1));
    // Attached or not, the segment goes when both sides have let go of it.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(at);
        return false;
    }
    conn_ = c;
    segment_ = segment;
    base_ = static_cast<std::uint8_t*>(at);
    size_ = bytes;
    next_ = 0;
    return true;
}

void ShmUpload::detach() {
    // base_ tells whether a segment is held, so a repeated detach does nothing.
    if (!base_) return;
    xcb_shm_detach(conn_, segment_);
    xcb_flush(conn_);
    shmdt(base_);
    base_ = nullptr;
    conn_ = nullptr;
    size_ = next_ = 0;
    asked_[0] = asked_[1] = 0;
}

void ShmUpload::askAtHalf(std::size_t half) {
    // Any request with a reply would do: the server handles requests in order, so the focus answer
    // only marks that the earlier puts are done.
    asked_[half] = xcb_get_input_focus(conn_).sequence;
}

void ShmUpload::awaitHalf(std::size_t half) {
    if (!asked_[half]) return;
    xcb_get_input_focus_cookie_t cookie{asked_[half]};
    XcbReply<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(conn_, cookie, nullptr));
    asked_[half] = 0;
}

bool ShmUpload::put(xcb_window_t window, xcb_gcontext_t gc, std::uint8_t depth, const Surface& surface,
                    const Rect& area) {
    const std::size_t rowBytes = static_cast<std::size_t>(area.width()) * 4;
    const std::size_t bytes = rowBytes * static_cast<std::size_t>(area.height());
    const std::size_t halfSize = size_ / 2;
    if (!base_ || bytes > halfSize) return false;
    // A put never straddles the halves: one that would not fit starts the next half.
    const std::size_t half = next_ / halfSize;
    // With halves of 524288 bytes, 40000 bytes at offset 500032 would cross the middle, so they
    // start at 524288; from the second half it wraps to 0.
    if (next_ + bytes > (half + 1) * halfSize) next_ = (half + 1) % 2 * halfSize;
    if (next_ % halfSize == 0) {
        // Entering a half: what was put there the last time must be out,
        // and the answer to this question says when this half's puts are.
        const std::size_t entering = next_ / halfSize;
        awaitHalf(entering);
        // Asked before this put is sent, so the answer covers exactly the puts that went before,
        // those in the half being left among them.
        askAtHalf(1 - entering);
    }
    std::uint8_t* out = base_ + next_;
    for (int y = area.top; y < area.bottom; ++y, out += rowBytes) std::memcpy(out, surface.row(y) + area.left, rowBytes);
    xcb_shm_put_image(conn_, window, gc, static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                      0, 0, static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                      static_cast<std::int16_t>(area.left), static_cast<std::int16_t>(area.top), depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, static_cast<std::uint32_t>(next_));
    // Rounds up to the next multiple of 64: 20000 bytes put at 0 move next_ to 20032.
    next_ = std::min((next_ + bytes + kAlign - 1) / kAlign * kAlign, size_);
    if (next_ == size_) next_ = 0;
    return true;
}

}  // namespace plat::qt
