// The pointer recorded (RecordPointer): every motion and button change is
// known without asking the server, and handed on paced by the screen's
// refresh: while the news waits for its frame the recording connections
// are left unread. While the pointer keeps moving one timer, armed once,
// says when each frame is due; the first motion after a still spell is
// handed on at once, and a frame that finds nothing new stops the timer.
#pragma once

#include <QTimer>

#include <cstdint>
#include <memory>

#include "qt/pointer/frame_pacing.h"
#include "qt/pointer/pointer_source.h"
#include "qt/pointer/record_pointer.h"

namespace plat::qt {

class RecordedSource : public PointerSource {
public:
    explicit RecordedSource(std::unique_ptr<RecordPointer> record);

    PointerSnapshot snapshot() override;
    void deliver(PointerNews& news) override;
    int msUntilDue(std::uint32_t now) const override;
    void pollIfDue(std::uint32_t, PointerNews&) override {}
    void suspend(bool suspended) override;
    void setRefreshRate(double hz) override;

private:
    // The frame timer on or off; either way no frame is due until it fires.
    void pace(bool on);

    std::unique_ptr<RecordPointer> record_;
    FramePacer pacer_;
    QTimer frameTimer_;
    bool frameDue_ = false;
    bool suspended_ = false;
};

}  // namespace plat::qt
