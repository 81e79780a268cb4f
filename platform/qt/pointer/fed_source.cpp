#include "qt/pointer/fed_source.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace plat::qt {

namespace {
constexpr std::uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;

int msUntil(FramePacer::Clock::time_point at, FramePacer::Clock::time_point now) {
    if (at <= now) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(at - now).count();
    return static_cast<int>(ms);
}
}  // namespace

class FedSource::FromX : public PointerNews {
public:
    FromX(FedSource& source, PointerNews& news) : source_(source), news_(news) {}
    void movedTo(const PointerSnapshot& s) override {
        // The X source tells its position again and again (a poll) where
        // it has not moved: only a change counts.
        if (source_.lastX_ == s.position) return;
        source_.lastX_ = s.position;
        source_.position_ = s.position;
        source_.xMovedAt_ = Clock::now();
        news_.movedTo(source_.current(s));
    }
    void buttonChanged(MouseButton button, bool press, const PointerSnapshot& s) override {
        // Where the X server saw it.
        movedTo(s);
        source_.position_ = s.position;
        news_.movedTo(source_.current(s));
        news_.buttonChanged(button, press, source_.current(s));
    }

private:
    FedSource& source_;
    PointerNews& news_;
};

PointerSnapshot FedSource::current(PointerSnapshot s) const {
    if (position_) s.position = *position_;
    s.buttons |= feedHeld_;
    return s;
}

PointerSnapshot FedSource::snapshot() { return current(x_->snapshot()); }

void FedSource::deliver(PointerNews& news) {
    FromX fromX(*this, news);
    x_->deliver(fromX);
    deliverFed(news);
}

void FedSource::deliverFed(PointerNews& news) {
    if (!feed_.hasNews()) return;
    if (suspended_) {
        feed_.takeNews();
        return;
    }
    auto now = Clock::now();
    std::optional<std::uint16_t> buttons = feed_.buttons();
    bool buttonNews = buttons && (*buttons & kButtons) != feedHeld_;
    // A position the X source tells better waits for it to be quiet.
    if (!pacer_.due(now) || (!buttonNews && !xQuiet(now))) return;
    feed_.takeNews();
    if (buttonNews) feedButtons(*buttons, news);
    if (xQuiet(now) && position_ != feed_.position()) {
        position_ = feed_.position();
        news.movedTo(current(x_->snapshot()));
    }
    pacer_.handedOn(now);
}

void FedSource::feedButtons(std::uint16_t buttons, PointerNews& news) {
    // Over an X window XWayland's pointer is where the compositor's is,
    // and the press is the X source's (its news may still be on the way).
    PointerSnapshot server = query_.ask();
    Point c = feed_.position();
    bool xSees = std::abs(server.position.x - c.x) <= 1 && std::abs(server.position.y - c.y) <= 1;
    PointerSnapshot x = x_->snapshot();
    x.buttons |= server.buttons;
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        std::uint16_t m = maskOfButton(b);
        bool down = (buttons & m) != 0;
        bool press = down && !xSees && !(feedHeld_ & m) && !(x.buttons & m);
        bool release = !down && (feedHeld_ & m);
        if (!press && !release) continue;
        feedHeld_ = press ? feedHeld_ | m : feedHeld_ & static_cast<std::uint16_t>(~m);
        position_ = c;
        PointerSnapshot nowhere = current(x);
        nowhere.child = 0;  // on none of our windows
        nowhere.childKnown = true;
        news.movedTo(nowhere);
        news.buttonChanged(b, press, nowhere);
    }
}

int FedSource::msUntilDue(std::uint32_t now) const {
    int ms = x_->msUntilDue(now);
    if (!feed_.hasNews()) return ms;
    auto t = Clock::now();
    int fedMs = pacer_.msUntilDue(t);
    if (xMovedAt_) fedMs = std::max(fedMs, msUntil(*xMovedAt_ + kXQuiet, t));
    return ms < 0 ? fedMs : std::min(ms, fedMs);
}

void FedSource::pollIfDue(std::uint32_t now, PointerNews& news) {
    FromX fromX(*this, news);
    x_->pollIfDue(now, fromX);
}

void FedSource::suspend(bool suspended) {
    suspended_ = suspended;
    x_->suspend(suspended);
    // What happened meanwhile was the menu's or the box's.
    feed_.takeNews();
    feedHeld_ = 0;
}

void FedSource::setRefreshRate(double hz) {
    pacer_.setRefreshRate(hz);
    x_->setRefreshRate(hz);
}

}  // namespace plat::qt
