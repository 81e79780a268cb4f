/*
 * Polls the pointer's position from a thread with its own X connection and calls `moved` when two
 * successive answers differ. The mutex guards only the stop flag and is released around the query
 * and the callback. The destructor raises the flag, wakes the thread and joins it.
 */
#include "qt/warp_watch.h"

#include <pthread.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>

namespace plat::qt {

WarpWatch::WarpWatch(std::function<void()> moved, int intervalMs)
    : moved_(std::move(moved)), intervalMs_(intervalMs), thread_([this] { run(); }) {}

WarpWatch::~WarpWatch() {
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the thread's
        // test of `stop_` and its sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void WarpWatch::run() {
    pthread_setname_np(pthread_self(), "ravi-warps");
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen && it.rem > 1; ++i) xcb_screen_next(&it);
    xcb_window_t root = it.data->root;
    bool known = false;
    int lastX = 0, lastY = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        lock.unlock();
        xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
        if (r) {
            // The first answer only sets the starting point, so it reports no move.
            bool changed = known && (r->root_x != lastX || r->root_y != lastY);
            lastX = r->root_x;
            lastY = r->root_y;
            known = true;
            std::free(r);
            // Runs on the polling thread, not on the thread that made the watch.
            if (changed) moved_();
        } else if (xcb_connection_has_error(c)) {
            lock.lock();
            break;
        }
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(intervalMs_), [this] { return stop_; });
    }
    lock.unlock();
    xcb_disconnect(c);
}

}  // namespace plat::qt
