// Watches for pointer warps, the one kind of pointer movement that makes no
// raw input event: a thread of its own asks the X server, on a connection of
// its own, where the pointer is about ten times a second, and calls back
// when it moved. The program's thread sleeps meanwhile. The thread is
// named "ravi-warps". Only where the pointer is not recorded.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace plat::qt {

class WarpWatch {
public:
    // `moved` is called on the watch's own thread. Does nothing if the
    // display cannot be opened a second time.
    WarpWatch(std::function<void()> moved, int intervalMs);
    ~WarpWatch();
    WarpWatch(const WarpWatch&) = delete;
    WarpWatch& operator=(const WarpWatch&) = delete;

private:
    void run();

    std::function<void()> moved_;
    int intervalMs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace plat::qt
