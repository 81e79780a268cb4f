// The program's own wait while the server's clock paces the frames (the
// pointer keeps moving): poll on the clock's socket and Qt's X connection,
// no more, instead of Qt's general loop, whose look at every timer, socket
// notifier and queue is most of a frame's cost beside the drawing. Qt's
// loop still runs at once when its connection has something, and at
// least every few frames, so that its own timers and what other threads
// post to it wait no longer than that.
#pragma once

namespace plat::qt {

class PacedWait {
public:
    // `toolkitConnection`: the socket of Qt's X connection.
    explicit PacedWait(int toolkitConnection) : toolkit_(toolkitConnection) {}

    enum class Result {
        Clock,     // the next frame is due
        Deadline,  // the time-out passed
        Toolkit,   // Qt's loop is to run (and wait) instead
    };
    // Waits until `clock` is readable or `timeoutMs` passed (-1: no limit).
    Result wait(int clock, int timeoutMs);
    // Qt's loop ran: the count of frames without it starts again.
    void toolkitRan() { waitsWithout_ = 0; }

    // Qt's loop runs at least once in so many frames.
    static constexpr unsigned kToolkitEvery = 4;

private:
    int toolkit_;
    unsigned waitsWithout_ = 0;
};

}  // namespace plat::qt
