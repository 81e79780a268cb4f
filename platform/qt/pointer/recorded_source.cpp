#include "qt/pointer/recorded_source.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace plat::qt {

RecordedSource::RecordedSource(std::unique_ptr<RecordPointer> record) : record_(std::move(record)) {
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(pacer_.intervalMs());
    QObject::connect(&frameTimer_, &QTimer::timeout, &frameTimer_, [this] { frameDue_ = true; });
}

void RecordedSource::setRefreshRate(double hz) {
    pacer_.setRefreshRate(hz);
    if (frameTimer_.interval() != pacer_.intervalMs()) frameTimer_.setInterval(pacer_.intervalMs());
    // The server's clock, while it ticks, ticks at the new rate.
    if (record_->pacesFrames() && !record_->listening()) record_->tick(true, static_cast<std::uint32_t>(pacer_.intervalMs()));
}

void RecordedSource::pace(bool on) {
    frameDue_ = false;
    if (!on) emptyTicks_ = 0;
    if (record_->pacesFrames()) {
        record_->tick(on, static_cast<std::uint32_t>(pacer_.intervalMs()));
        return;
    }
    if (on && !frameTimer_.isActive()) frameTimer_.start();
    if (!on && frameTimer_.isActive()) frameTimer_.stop();
}

PointerSnapshot RecordedSource::snapshot() {
    PointerSnapshot s;
    s.position = record_->state().position;
    s.buttons = record_->state().buttons;
    return s;
}

void RecordedSource::deliver(PointerNews& news) {
    if (!kept_.empty() && !suspended_) {
        // Pressed after the menu or box had closed, before the program was back.
        std::vector<ButtonChange> kept;
        kept.swap(kept_);
        std::vector<ButtonChange> more = record_->takeNews();
        kept.insert(kept.end(), more.begin(), more.end());
        handOn(kept, news);
        return;
    }
    if (!record_->listening()) {
        // Not listening since the last hand-over: nothing is read before
        // the next frame is due, so a stream of motions wakes no one.
        const bool rang = record_->frameRang();
        if (!frameDue_ && !rang) return;
        frameDue_ = false;
        record_->read();
        if (!record_->hasNews()) {
            // The server writes the tick before the records that go with it,
            // so a tick may come a moment before its records: the pointer
            // counts as still after a second tick that found nothing.
            if (record_->pacesFrames() && ++emptyTicks_ < 2) return;
            emptyTicks_ = 0;
            // The pointer stood still meanwhile: the next motion is told at once.
            pace(false);
            record_->listen(true);
            return;
        }
    }
    if (!record_->hasNews()) return;
    if (suspended_) {
        record_->takeNews();
        pace(false);
        record_->listen(true);
        return;
    }
    emptyTicks_ = 0;
    // In the order they happened: the pointer to where a button changed,
    // the change, and at last to where the pointer is now.
    handOn(record_->takeNews(), news);
}

void RecordedSource::handOn(const std::vector<ButtonChange>& changes, PointerNews& news) {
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
    pace(true);
    record_->listen(false);
}

int RecordedSource::msUntilDue(std::uint32_t) const {
    return -1;  // the frame timer wakes the loop itself
}

void RecordedSource::suspend(bool suspended) {
    suspended_ = suspended;
    // Read on in the toolkit's own loop; the position and buttons stay known.
    pace(false);
    record_->listen(true);
    kept_.clear();
    if (!suspended) {
        // What the menu or box had is dropped; a press made after it had
        // closed (keepChangesAfter) is the user's next click.
        record_->read();
        std::vector<ButtonChange> meanwhile = record_->takeNews();
        if (keepAfter_) kept_ = changesAfter(meanwhile, *keepAfter_);
    }
    keepAfter_.reset();
}

}  // namespace plat::qt
