// On a Wayland session, the compositor's feed (PointerFeed) on top of the
// X source the server offers: XWayland knows the pointer only over X
// windows, the compositor everywhere. The feed's position counts
// everywhere (the X source's motions are not handed on once it has told
// one, so the news comes once a frame); the X source's button changes
// count as they come; the feed's buttons, where it tells them, count for a
// press the X server could not see (the compositor's pointer elsewhere than
// XWayland's: over a Wayland window or the bare desktop), which is on none
// of our windows, and for the release of such a press wherever it comes.
#pragma once

#include <cstdint>
#include <memory>

#include "qt/pointer/frame_pacing.h"
#include "qt/pointer/pointer_feed.h"
#include "qt/pointer/pointer_source.h"

namespace plat::qt {

class FedSource : public PointerSource {
public:
    FedSource(std::unique_ptr<PointerSource> x, PointerFeed& feed) : x_(std::move(x)), feed_(feed) {}
    // The X source alone again.
    std::unique_ptr<PointerSource> release() { return std::move(x_); }

    PointerSnapshot snapshot() override;
    void deliver(PointerNews& news) override;
    int msUntilDue(std::uint32_t now) const override;
    void pollIfDue(std::uint32_t now, PointerNews& news) override;
    void suspend(bool suspended) override;
    void setRefreshRate(double hz) override;

private:
    // What the X source hands on, with the feed's position.
    class FromX;
    // `s` with the compositor's position and the buttons only it saw held.
    PointerSnapshot fed(PointerSnapshot s) const;
    void deliverFed(PointerNews& news);

    std::unique_ptr<PointerSource> x_;
    PointerFeed& feed_;
    FramePacer pacer_;
    bool suspended_ = false;
    std::uint16_t feedHeld_ = 0;  // pressed where only the compositor saw it
};

}  // namespace plat::qt
