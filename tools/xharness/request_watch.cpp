/*
 * Counts the requests of one opcode that the client owning a window sends, using the X server's
 * RECORD extension. The constructor sets up a recording context on one connection, starts a thread
 * that reads the stream on the other, and returns once recording has begun or error_ says why not.
 * The destructor stops the stream, joins the thread and then releases the context and both
 * connections.
 */
#include "request_watch.h"

#include <xcb/record.h>

#include <chrono>
#include <cstdlib>

namespace xh {

namespace {
// The categories of RECORD's intercepted data.
constexpr std::uint8_t kFromClient = 1;
constexpr std::uint8_t kStartOfData = 4;
constexpr std::uint8_t kEndOfData = 5;
}  // namespace

RequestWatch::RequestWatch(const std::string& display, xcb_window_t window, std::uint8_t opcode) {
    // Recording takes a connection of its own: the other one sets it up and
    // stops it.
    control_ = xcb_connect(display.c_str(), nullptr);
    data_ = xcb_connect(display.c_str(), nullptr);
    // xcb_connect hands back an object even when it fails, so the failure has to be asked for.
    if (xcb_connection_has_error(control_) || xcb_connection_has_error(data_)) {
        error_ = "cannot connect to " + display;
        return;
    }
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(control_, &xcb_record_id);
    if (!ext || !ext->present) {
        error_ = "the X server has no RECORD extension";
        return;
    }
    context_ = xcb_generate_id(control_);
    xcb_record_range_t range{};
    // First and last are the same, so the range covers this one opcode.
    range.core_requests.first = opcode;
    range.core_requests.last = opcode;
    xcb_record_client_spec_t client = window;  // any resource of the client names it
    xcb_generic_error_t* e =
        xcb_request_check(control_, xcb_record_create_context_checked(control_, context_, 0, 1, 1, &client, &range));
    if (e) {
        std::free(e);
        error_ = "cannot record the requests of the client of window " + std::to_string(window);
        // No context was created, so the destructor must not free one.
        context_ = 0;
        return;
    }
    reader_ = std::thread([this] { read(); });
    // Requests count from the start of the recording on.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // stopped_ ends the wait early when the stream breaks off before its first reply.
    while (!started_.load() && !stopped_.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!started_.load()) error_ = "the recording did not start";
}

RequestWatch::~RequestWatch() {
    if (reader_.joinable()) {
        // The server ends the stream with EndOfData.
        xcb_record_disable_context(control_, context_);
        // Without the flush the disable request could stay in the buffer, and the join below would
        // wait forever.
        xcb_flush(control_);
        reader_.join();
    }
    if (context_) {
        xcb_record_free_context(control_, context_);
        xcb_flush(control_);
    }
    // The reader has been joined by now, so nothing uses data_ any more.
    if (data_) xcb_disconnect(data_);
    if (control_) xcb_disconnect(control_);
}

void RequestWatch::read() {
    xcb_record_enable_context_cookie_t cookie = xcb_record_enable_context(data_, context_);
    for (;;) {
        // One enable request brings a whole series of replies, so the same cookie is asked again
        // and again; null means that the stream failed or is over.
        xcb_record_enable_context_reply_t* r = xcb_record_enable_context_reply(data_, cookie, nullptr);
        if (!r) break;
        bool end = r->category == kEndOfData;
        if (r->category == kStartOfData) started_ = true;
        // Replies that mark the start or end of the stream are not requests and are left out of
        // the count.
        if (r->category == kFromClient && xcb_record_enable_context_data_length(r) > 0) ++count_;
        std::free(r);
        if (end) break;
    }
    stopped_ = true;
}

}  // namespace xh
