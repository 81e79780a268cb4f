// The private channel of GNOME Shell's pointer feed: a socket pair
// (AF_UNIX, SOCK_SEQPACKET) made by this process, of which the other end is
// handed to Ravireda's Shell extension with Subscribe (a Unix file
// descriptor passed over D-Bus, which a bus monitor sees only as a
// number). The extension writes each report as one record of five 32-bit
// integers in the machine's order (x, y, width, height, buttons); they are
// read on the program's thread as Qt's event loop wakes for them and handed
// to the `PointerFeed`. When the extension closes its end (it serves
// another copy, it was disabled, the shell ended) `hungUp` is called once.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;

namespace plat::qt {

class PointerFeed;

class FeedSocket {
public:
    // Null, with the reason in `error`, when no socket pair can be made.
    static std::unique_ptr<FeedSocket> open(PointerFeed& feed, std::function<void()> hungUp, std::string& error);
    ~FeedSocket();
    FeedSocket(const FeedSocket&) = delete;
    FeedSocket& operator=(const FeedSocket&) = delete;

    // The end to hand over; -1 once handed (closed here after the call).
    int farEnd() const { return far_; }
    void farEndHanded();

private:
    FeedSocket(PointerFeed& feed, std::function<void()> hungUp, int near, int far);
    void readAll();

    PointerFeed& feed_;
    std::function<void()> hungUp_;
    int near_ = -1;
    int far_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace plat::qt
