// The program's own wait while the server's clock paces the frames (the
// pointer keeps moving): one wait on the clock's socket and Qt's X
// connection, no more, instead of Qt's general loop, whose look at every
// timer, socket notifier and queue is most of a frame's cost beside the
// drawing. Qt's loop still runs when its connection has something, and at
// least every few frames, so that its own timers and what other threads
// post to it wait no longer than that.
//
// The wait ends at a tick that came since the last wait, not while the
// clock's socket is readable: the ticks need not be read each frame (a
// system call), only now and then, so that they do not pile up.
#pragma once

namespace plat::qt {

class PacedWait {
public:
    // `toolkitConnection`: the socket of Qt's X connection. The wait's
    // descriptors are an epoll set of its own (Qt's connection looked at
    // while readable, the clock at each new arrival).
    explicit PacedWait(int toolkitConnection);
    ~PacedWait();
    PacedWait(const PacedWait&) = delete;
    PacedWait& operator=(const PacedWait&) = delete;

    struct Result {
        bool tick = false;     // the next frame is due
        bool toolkit = false;  // Qt's loop is to run: without waiting when the frame is due, else as the wait
    };
    // Waits until a tick comes on `clock` or `timeoutMs` passed (-1: no
    // limit); neither is a time-out. A signal, a closed clock or anything
    // on Qt's connection ends the wait too, for Qt's loop; so does the
    // tick of every few frames (kToolkitEvery), for a run of Qt's loop that
    // does not wait. `clock` is the same socket from wait to wait while the
    // frames are paced; a new one is watched from its first wait on.
    Result wait(int clock, int timeoutMs);
    // Qt's loop ran: the count of frames without it starts again. After a
    // run that did not wait while Qt's connection had something, the next
    // tick hands Qt's loop a turn too: its reader thread may have taken
    // the news from the connection only after that run looked.
    void toolkitRan() {
        waitsWithout_ = again_ ? kToolkitEvery - 1 : 0;
        again_ = false;
    }

    // Qt's loop runs at least once in so many frames.
    static constexpr unsigned kToolkitEvery = 4;

private:
    void watch(int clock);

    int epoll_ = -1;
    int toolkit_;
    int clock_ = -1;  // the clock's socket in the set
    unsigned waitsWithout_ = 0;
    bool again_ = false;  // the last wait ended at a tick with Qt's connection readable
};

}  // namespace plat::qt
