// The pointer as a Wayland compositor tells it. Under XWayland the X server
// knows the pointer only while it is over an X window; the compositor knows
// it everywhere. Its own script (KWin) or extension (GNOME Shell) reports
// the position in the compositor's logical pixels, the size of its desktop
// in the same pixels, and the X button mask where the compositor tells the
// buttons (-1 where not); how a report comes is the channel's concern
// (wayland/): this is the last one, in the X root's pixels.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "geometry/geometry.h"

namespace plat::qt {

// Maps the compositor's logical pixels to the X root's pixels: exact when
// both are the same size; otherwise scaled by the ratio of the sizes (a
// scaled desktop, where XWayland's root is in device pixels).
Point compositorToRoot(double x, double y, double width, double height, Size root);

class PointerFeed {
public:
    using Clock = std::chrono::steady_clock;

    // `news` is called on the program's thread after each report that
    // changed something.
    PointerFeed(std::function<Size()> rootSize, std::function<void()> news)
        : rootSize_(std::move(rootSize)), newsCallback_(std::move(news)) {}
    PointerFeed(const PointerFeed&) = delete;
    PointerFeed& operator=(const PointerFeed&) = delete;

    // Whether a position came yet.
    bool known() const { return known_; }
    // The last position, in the X root's pixels.
    Point position() const { return position_; }
    // The last X button mask, when the compositor tells the buttons.
    std::optional<std::uint16_t> buttons() const { return buttons_; }
    // Whether a report changed the position or the buttons since the last takeNews().
    bool hasNews() const { return news_; }
    void takeNews() { news_ = false; }
    // When the last report came, whether it changed anything or not.
    std::optional<Clock::time_point> heardAt() const { return heardAt_; }

    // One report: x, y, width, height, buttons.
    void take(const double (&values)[5]);

private:
    std::function<Size()> rootSize_;
    std::function<void()> newsCallback_;
    bool known_ = false;
    Point position_;
    std::optional<std::uint16_t> buttons_;
    bool news_ = false;
    std::optional<Clock::time_point> heardAt_;
};

}  // namespace plat::qt
