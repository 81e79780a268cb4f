// The pointer polled where the server offers neither RECORD nor XInput 2:
// asked at the screen's refresh rate, a motion or button change told when
// an answer differs from the last.
#pragma once

#include <cstdint>
#include <functional>

#include "qt/pointer/pointer_source.h"
#include "qt/pointer/queried_pointer.h"

namespace plat::qt {

class PolledSource : public PointerSource {
public:
    // `start` is the pointer as the server last answered.
    PolledSource(QueriedPointer query, const PointerSnapshot& start, std::function<std::uint32_t()> clock);

    // One answer serves the calls that follow closely (the tick asks for
    // the position, then the button).
    PointerSnapshot snapshot() override { return query_.recent(false); }
    void deliver(PointerNews&) override { query_.forget(); }
    int msUntilDue(std::uint32_t now) const override;
    void pollIfDue(std::uint32_t now, PointerNews& news) override;
    void suspend(bool suspended) override;
    void setRefreshRate(double) override {}

private:
    QueriedPointer query_;
    int intervalMs_;
    std::uint32_t nextPoll_;
    std::uint16_t lastButtons_;
    bool suspended_ = false;
};

}  // namespace plat::qt
