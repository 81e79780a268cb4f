// The pointer learnt from XInput 2 raw events selected on Qt's connection
// for the root window (they arrive whichever window the pointer is over,
// and while another program holds a grab): they say that it moved or a
// button changed, one pointer query per batch says where. A warp makes no
// raw event, so a slow poll on a thread of its own covers it (WarpWatch).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>
#include <memory>
#include <vector>

#include "qt/pointer/frame_pacing.h"
#include "qt/pointer/pointer_source.h"
#include "qt/pointer/queried_pointer.h"
#include "qt/pointer/warp_watch.h"
#include "qt/xcb/x11.h"

namespace plat::qt {

class RawEventSource : public PointerSource, private QAbstractNativeEventFilter {
public:
    // Null when the server has no XInput 2 raw events for Qt's connection.
    static std::unique_ptr<RawEventSource> start(X11& x11, QueriedPointer& query);
    ~RawEventSource() override;

    // The server's last answer holds until an event says the pointer moved
    // or a button changed (before XInput 2.1, a few milliseconds only: no
    // raw events come while another program holds a grab).
    PointerSnapshot snapshot() override { return query_.recent(rawDuringGrabs_); }
    void deliver(PointerNews& news) override;
    int msUntilDue(std::uint32_t now) const override;
    void pollIfDue(std::uint32_t, PointerNews&) override {}
    void suspend(bool suspended) override;
    void setRefreshRate(double hz) override { pacer_.setRefreshRate(hz); }

private:
    struct Transition {
        MouseButton button;
        bool press;
    };
    RawEventSource(QueriedPointer query, std::uint8_t xinputOpcode, bool rawDuringGrabs);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    QueriedPointer query_;
    std::uint8_t xinputOpcode_;
    bool rawDuringGrabs_;
    FramePacer pacer_;
    bool motionSeen_ = false;
    std::vector<Transition> transitions_;
    bool suspended_ = false;
    QObject context_;  // runs the warp watch's news on this thread
    std::unique_ptr<WarpWatch> warps_;
};

}  // namespace plat::qt
