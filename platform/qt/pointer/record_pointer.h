// The pointer as the X server's RECORD extension reports it: every motion
// (a warp by another program and a motion made with XTest included) and
// every button change, with the position, as device events on a connection
// of our own. The connections are read on the program's own thread, from
// Qt's event loop, so nothing else wakes while the pointer is still, and
// the pointer's position and buttons are known without asking the server.
// Where the server has a clock to wait on (SYNC's SERVERTIME), it also
// paces the frames while the pointer keeps moving (tick).
#pragma once

#include <xcb/xcb.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/geometry.h"
#include "qt/pointer/record_stream.h"
#include "qt/xcb/extra_connection.h"

class QSocketNotifier;

namespace plat::qt {

// Where the pointer is and which buttons are down (X button mask).
struct PointerState {
    Point position;
    std::uint16_t buttons = 0;
};

// A button pressed or released (X button number) at `at`, at server time `time`.
struct ButtonChange {
    std::uint8_t button = 0;
    bool press = false;
    Point at;
    std::uint32_t time = 0;
};

// What of `changes` (in order) came later than server time `after`: from
// the first press stamped later than it on. A release of a press from
// before is not among them.
std::vector<ButtonChange> changesAfter(const std::vector<ButtonChange>& changes, std::uint32_t after);

// Applies the device events in `data` (the payload of one recorded block:
// whole 32-byte events, MotionNotify, ButtonPress and ButtonRelease) to
// `state`, and adds the button changes to `changes` in order. The buttons
// follow the presses and releases (not the events' own state). Other
// events are skipped. True when the position or the buttons changed.
bool applyDeviceEvents(const std::uint8_t* data, std::size_t length, PointerState& state,
                       std::vector<ButtonChange>& changes);

class RecordPointer {
public:
    // Starts recording on a connection of its own to the display Qt uses;
    // `control` (Qt's connection) creates the recording context. Null when
    // the server has no RECORD extension, refuses the context or has no
    // XInput 2 to ring the bell with. `start` is where the pointer is now.
    static std::unique_ptr<RecordPointer> start(xcb_connection_t* control, const PointerState& start);
    ~RecordPointer();
    RecordPointer(const RecordPointer&) = delete;
    RecordPointer& operator=(const RecordPointer&) = delete;

    // The pointer as last reported.
    const PointerState& state() const { return state_; }

    // Reads everything the server has sent, without waiting: one read of
    // the recording's socket.
    void read();
    // Whether the position or a button changed since the last takeNews().
    bool hasNews() const { return news_; }
    // The button changes since the last call, in order; clears the news.
    std::vector<ButtonChange> takeNews();

    // While listening, data from the server wakes Qt's event loop and is
    // read at once; otherwise it waits in the connection until read().
    void listen(bool on);
    bool listening() const { return listening_; }

    // Whether the server's clock can pace the frames (tick). Then, while
    // not listening, no bell rings for the motions: what the server
    // recorded waits in the server until the clock's next tick takes it along.
    bool pacesFrames() const { return serverTime_.has_value(); }
    // While on and not listening, the server's clock ticks every `ms`
    // milliseconds on the bell's connection, which wakes Qt's event loop
    // (frameRang) with what the server recorded meanwhile waiting to be
    // read. Only where pacesFrames().
    void tick(bool on, std::uint32_t ms);
    // The socket the ticks come on while they pace the frames, else -1.
    int tickDescriptor() const;
    // A tick came, seen by a wait of the program's own (not Qt's loop).
    void tickCame() { rang_ = true; }
    // Whether a wait of the program's own watches the ticks, one that ends
    // at each new tick: then Qt's loop does not look at them, and they are
    // read only every few reads. Else the ticks read so far are dropped,
    // or they would wake Qt's loop at once.
    void ownTicks(bool own);
    // Whether a tick came since the last call (read() takes it with the data).
    bool frameRang() {
        const bool rang = rang_;
        rang_ = false;
        return rang;
    }

private:
    RecordPointer(xcb_connection_t* control, std::unique_ptr<ExtraConnection> data,
                  std::unique_ptr<ExtraConnection> bell, std::uint32_t context, const PointerState& start);
    // False when the bell's connection was closed.
    bool dropBells();
    // Flushes the bell's connection; what the library read meanwhile is dropped.
    void flushBell();
    // Qt's loop looks at the bell's connection while listening, and at the
    // ticks while they pace the frames and no wait of the program's own watches them.
    void updateBellNotifier();

    xcb_connection_t* control_;
    std::unique_ptr<ExtraConnection> data_;  // the recorded events
    std::unique_ptr<ExtraConnection> bell_;  // raw events and motions over the root, which make the server send them
    std::uint32_t context_;
    RecordStream stream_;  // the data connection's socket, read directly
    std::vector<std::uint8_t> bellScratch_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QSocketNotifier> bellNotifier_;
    bool listening_ = true;
    bool broken_ = false;
    unsigned readsSinceBell_ = 0;
    std::optional<std::uint32_t> serverTime_;  // the server's clock, SYNC's SERVERTIME counter
    std::optional<std::uint32_t> alarm_;       // its ticks, while they pace the frames
    std::uint32_t tickMs_ = 0;
    bool rang_ = false;
    bool ticksOwned_ = false;  // a wait of the program's own watches the ticks

    PointerState state_;
    bool news_ = false;
    std::vector<ButtonChange> changes_;
};

}  // namespace plat::qt
