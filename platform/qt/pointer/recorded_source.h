// The pointer recorded (RecordPointer): every motion and button change is
// known without asking the server, and handed on paced by the screen's
// refresh: while the news waits for its frame the recording connections
// are left unread.
#pragma once

#include <memory>

#include "qt/pointer/frame_pacing.h"
#include "qt/pointer/pointer_source.h"
#include "qt/pointer/record_pointer.h"

namespace plat::qt {

class RecordedSource : public PointerSource {
public:
    explicit RecordedSource(std::unique_ptr<RecordPointer> record) : record_(std::move(record)) {}

    PointerSnapshot snapshot() override;
    void deliver(PointerNews& news) override;
    int msUntilDue(std::uint32_t now) const override;
    void pollIfDue(std::uint32_t, PointerNews&) override {}
    void suspend(bool suspended) override;
    void setRefreshRate(double hz) override { pacer_.setRefreshRate(hz); }

private:
    std::unique_ptr<RecordPointer> record_;
    FramePacer pacer_;
    bool suspended_ = false;
};

}  // namespace plat::qt
