#include "qt/pointer/fed_source.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace plat::qt {

class FedSource::FromX : public PointerNews {
public:
    FromX(FedSource& source, PointerNews& news) : source_(source), news_(news) {}
    void movedTo(const PointerSnapshot& s) override {
        if (!source_.feed_.known()) news_.movedTo(s);
    }
    void buttonChanged(MouseButton button, bool press, const PointerSnapshot& s) override {
        PointerSnapshot at = source_.fed(s);
        news_.movedTo(at);
        news_.buttonChanged(button, press, at);
    }

private:
    FedSource& source_;
    PointerNews& news_;
};

PointerSnapshot FedSource::fed(PointerSnapshot s) const {
    if (!feed_.known()) return s;
    s.position = feed_.position();
    s.buttons |= feedHeld_;
    return s;
}

PointerSnapshot FedSource::snapshot() { return fed(x_->snapshot()); }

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
    auto now = FramePacer::Clock::now();
    if (!pacer_.due(now)) return;
    feed_.takeNews();
    PointerSnapshot x = x_->snapshot();
    if (std::optional<std::uint16_t> buttons = feed_.buttons()) {
        // Over an X window XWayland's pointer is where the compositor's is.
        Point c = feed_.position();
        bool xSees = std::abs(x.position.x - c.x) <= 1 && std::abs(x.position.y - c.y) <= 1;
        PointerSnapshot nowhere = fed(x);
        nowhere.child = 0;  // on none of our windows
        nowhere.childKnown = true;
        for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
            std::uint16_t m = maskOfButton(b);
            bool down = (*buttons & m) != 0;
            if (down && !xSees && !(feedHeld_ & m) && !(x.buttons & m)) {
                feedHeld_ |= m;
                news.movedTo(nowhere);
                news.buttonChanged(b, true, nowhere);
            } else if (!down && (feedHeld_ & m)) {
                feedHeld_ &= static_cast<std::uint16_t>(~m);
                news.movedTo(nowhere);
                news.buttonChanged(b, false, nowhere);
            }
        }
    }
    news.movedTo(fed(x));
    pacer_.handedOn(now);
}

int FedSource::msUntilDue(std::uint32_t now) const {
    int ms = x_->msUntilDue(now);
    if (!feed_.hasNews()) return ms;
    int fedMs = pacer_.msUntilDue(FramePacer::Clock::now());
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
