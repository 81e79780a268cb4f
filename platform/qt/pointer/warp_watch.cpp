/*
 * A thread started by the constructor queries the pointer, compares the answer with the previous
 * one and sleeps on wake_ between queries. The mutex guards only stop_, and the destructor sets
 * it, cuts the sleep short and joins.
 */
#include "qt/pointer/warp_watch.h"

#include <pthread.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

#include "qt/xcb/extra_connection.h"

namespace plat::qt {

// thread_ is declared last, so the other members exist before run() uses them.
WarpWatch::WarpWatch(std::function<void()> moved, int intervalMs)
    : moved_(std::move(moved)), intervalMs_(intervalMs), thread_([this] { run(); }) {}

WarpWatch::~WarpWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // This waits for a running moved_ call, so moved_ must not destroy the watch.
    thread_.join();
}

void WarpWatch::run() {
    pthread_setname_np(pthread_self(), "ravi-warps");
    std::unique_ptr<ExtraConnection> connection = ExtraConnection::open();
    if (!connection) return;
    xcb_connection_t* c = connection->connection();
    xcb_window_t root = connection->root();
    bool known = false;
    int lastX = 0, lastY = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
        lock.unlock();
        xcb_query_pointer_reply_t* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
        if (r) {
            // The first answer only sets the baseline: 100,50 is silent, and a following 101,50
            // calls moved_.
            bool changed = known && (r->root_x != lastX || r->root_y != lastY);
            lastX = r->root_x;
            lastY = r->root_y;
            known = true;
            std::free(r);
            if (changed) moved_();
        } else if (xcb_connection_has_error(c)) {
            lock.lock();
            break;
        }
        lock.lock();
        wake_.wait_for(lock, std::chrono::milliseconds(intervalMs_), [this] { return stop_; });
    }
}

}  // namespace plat::qt
