#include "qt/pointer/recorded_source.h"

#include <vector>

namespace plat::qt {

PointerSnapshot RecordedSource::snapshot() {
    PointerSnapshot s;
    s.position = record_->state().position;
    s.buttons = record_->state().buttons;
    return s;
}

void RecordedSource::deliver(PointerNews& news) {
    auto now = FramePacer::Clock::now();
    if (!record_->listening()) {
        // Not listening since the last hand-over: nothing is read before
        // the next one is due, so a stream of motions wakes no one.
        if (!pacer_.due(now)) return;
        record_->read();
        // The pointer stood still meanwhile: the next motion is told at once.
        if (!record_->hasNews()) record_->listen(true);
    }
    if (!record_->hasNews()) return;
    if (suspended_) {
        record_->takeNews();
        record_->listen(true);
        return;
    }
    if (!pacer_.due(now)) {
        record_->listen(false);
        return;
    }
    // In the order they happened: the pointer to where a button changed,
    // the change, and at last to where the pointer is now.
    std::vector<ButtonChange> changes = record_->takeNews();
    PointerSnapshot s = snapshot();
    for (const ButtonChange& c : changes) {
        MouseButton button;
        if (!buttonOfDetail(c.button, button)) continue;
        PointerSnapshot at = s;
        at.position = c.at;
        news.movedTo(at);
        news.buttonChanged(button, c.press, at);
    }
    news.movedTo(s);
    pacer_.handedOn(now);
    record_->listen(false);
}

int RecordedSource::msUntilDue(std::uint32_t) const {
    return record_->listening() ? -1 : pacer_.msUntilDue(FramePacer::Clock::now());
}

void RecordedSource::suspend(bool suspended) {
    suspended_ = suspended;
    // Read on in the toolkit's own loop; the position and buttons stay known.
    record_->listen(true);
    if (!suspended) {
        record_->read();
        record_->takeNews();
    }
}

}  // namespace plat::qt
