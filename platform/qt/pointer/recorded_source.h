// The pointer recorded (RecordPointer): every motion and button change is
// known without asking the server, and handed on paced by the screen's
// refresh: while the news waits for its frame the recording connections
// are left unread. While the pointer keeps moving one clock, started once,
// says when each frame is due: the X server's own (RecordPointer::tick),
// which sends what it recorded with each tick, or where the server has
// none a timer in Qt's loop. The first motion after a still spell is
// handed on at once, and a frame that finds nothing new stops the clock
// (the server's clock after two such ticks in a row: a tick may come a
// moment before the records the server sends with it).
#pragma once

#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
    void keepChangesAfter(std::uint32_t serverTime) override { keepAfter_ = serverTime; }
    void setRefreshRate(double hz) override;
    int frameClock() const override { return record_->tickDescriptor(); }
    void frameClockRang() override { record_->tickCame(); }
    void ownFrameClock(bool own) override { record_->ownTicks(own); }

private:
    // The frame timer on or off; either way no frame is due until it fires.
    void pace(bool on);
    // The changes in order, then the pointer where it is now; the frames paced from here.
    void handOn(const std::vector<ButtonChange>& changes, PointerNews& news);

    std::unique_ptr<RecordPointer> record_;
    FramePacer pacer_;
    QTimer frameTimer_;
    bool frameDue_ = false;
    unsigned emptyTicks_ = 0;  // the server's ticks in a row that found nothing
    bool suspended_ = false;
    std::optional<std::uint32_t> keepAfter_;  // for the end of the suspension
    std::vector<ButtonChange> kept_;          // from the suspension, for the next hand-over
};

}  // namespace plat::qt
