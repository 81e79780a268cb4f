// On a Wayland session, the compositor's feed (PointerFeed) on top of the
// X source the server offers: XWayland knows the pointer only over X
// windows, the compositor everywhere, but a compositor may tell it later
// (GNOME Shell looks once a frame). So the X source counts while it
// reports: its motions and button changes, with its exact positions, as
// they come. The feed's position counts once the X source has been quiet
// for a moment (the pointer left the X windows, or stands still); the
// feed's buttons, where it tells them, count for a press the X server could
// not see (XWayland's pointer elsewhere than the compositor's: over a
// Wayland window or the bare desktop), which is on none of our windows,
// and for the release of such a press wherever it comes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "qt/pointer/frame_pacing.h"
#include "qt/pointer/pointer_feed.h"
#include "qt/pointer/pointer_source.h"
#include "qt/pointer/queried_pointer.h"

namespace plat::qt {

class FedSource : public PointerSource {
public:
    // `query` asks the X server where its pointer is now, when the feed
    // tells a button change (the X source's own news may be on the way).
    FedSource(std::unique_ptr<PointerSource> x, PointerFeed& feed, QueriedPointer query)
        : x_(std::move(x)), feed_(feed), query_(std::move(query)) {}
    // The X source alone again.
    std::unique_ptr<PointerSource> release() { return std::move(x_); }

    PointerSnapshot snapshot() override;
    void deliver(PointerNews& news) override;
    int msUntilDue(std::uint32_t now) const override;
    void pollIfDue(std::uint32_t now, PointerNews& news) override;
    void suspend(bool suspended) override;
    void setRefreshRate(double hz) override;

private:
    using Clock = FramePacer::Clock;
    // How long the X source must have been quiet before the feed's
    // position counts: a few frames of a feed that looks once a frame.
    static constexpr Clock::duration kXQuiet = std::chrono::milliseconds(50);

    // What the X source hands on, noted.
    class FromX;
    // `s` at the position last handed on, with the buttons only the compositor saw held.
    PointerSnapshot current(PointerSnapshot s) const;
    void deliverFed(PointerNews& news);
    void feedButtons(std::uint16_t buttons, PointerNews& news);
    bool xQuiet(Clock::time_point now) const { return !xMovedAt_ || now >= *xMovedAt_ + kXQuiet; }

    std::unique_ptr<PointerSource> x_;
    PointerFeed& feed_;
    QueriedPointer query_;
    FramePacer pacer_;
    bool suspended_ = false;
    std::optional<Point> position_;  // last handed on, from either
    std::optional<Point> lastX_;     // last the X source told
    std::optional<Clock::time_point> xMovedAt_;
    std::uint16_t feedHeld_ = 0;  // pressed where only the compositor saw it
};

}  // namespace plat::qt
