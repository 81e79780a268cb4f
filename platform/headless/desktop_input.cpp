// The desktop's input queue: events its driver makes, taken by
// USER one at a time. The pointer, the buttons and the clock follow the
// events as USER takes them, so what the program reads always matches
// the events it has seen.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "backend/window_view.h"
#include "headless/headless_desktop.h"
#include "windows.h"
#include "clock/deadline.h"

namespace plat::headless {

HeadlessDesktop::Pending HeadlessDesktop::next(Event::Type type, std::uint32_t delay) {
    Pending p;
    const Pending* before = last();
    p.pointer = before ? before->pointer : pointer_;
    std::copy(before ? before->buttons : buttons_, (before ? before->buttons : buttons_) + 3, p.buttons);
    std::uint32_t base = before ? std::max(before->event.time, clock_) : clock_;
    p.event.type = type;
    p.event.time = base + delay;
    p.event.screen = p.pointer;
    return p;
}

void HeadlessDesktop::queueMotion(Point at) {
    Pending p = next(Event::Type::Motion, kInputSpacing);
    p.pointer = at;
    p.event.screen = at;
    p.pointerEvent = true;
    queue_.push_back(p);
}

void HeadlessDesktop::queueButton(MouseButton b, bool down, const Point* at, std::uint32_t delay) {
    if (at) {
        const Pending* before = last();
        Point from = before ? before->pointer : pointer_;
        if (from != *at) queueMotion(*at);
    }
    Pending p = next(down ? Event::Type::ButtonPress : Event::Type::ButtonRelease, delay);
    p.event.button = b;
    p.buttons[index(b)] = down;
    p.pointerEvent = true;
    queue_.push_back(p);
}

void HeadlessDesktop::queueKey(int vk) {
    for (Event::Type type : {Event::Type::Key, Event::Type::KeyRelease}) {
        Pending p = next(type, kInputSpacing);
        p.event.key = vk;
        p.toActive = true;
        queue_.push_back(p);
    }
}

bool HeadlessDesktop::queueSysCommand(SysAction action) {
    HWND main = mainWindow();
    // While a dialog is open, the close box is the dialog's.
    if (!main && !(action == SysAction::Close && !dialogs_.empty())) return false;
    Pending p = next(action == SysAction::Close ? Event::Type::Close : Event::Type::SysCommand, kInputSpacing);
    p.event.hwnd = main;
    switch (action) {
        case SysAction::Minimize: p.event.command = SC_MINIMIZE; break;
        case SysAction::Maximize: p.event.command = SC_MAXIMIZE; break;
        case SysAction::Restore: p.event.command = SC_RESTORE; break;
        case SysAction::Close: p.event.command = SC_CLOSE; break;
    }
    queue_.push_back(p);
    return true;
}

bool HeadlessDesktop::queueResize(Size size) {
    HWND main = mainWindow();
    if (!main) return false;
    Pending p = next(Event::Type::Configure, kInputSpacing);
    p.event.hwnd = main;
    Point topLeft = user::view(main).outer.topLeft();
    p.event.outer = Rect::fromSize(topLeft, size);
    queue_.push_back(p);
    return true;
}

void HeadlessDesktop::queueMonitors(const std::vector<Monitor>& monitors) {
    Pending p = next(Event::Type::MonitorsChanged, kInputSpacing);
    Size screen = screenOf(monitors);
    p.pointer = {std::min(p.pointer.x, screen.width - 1), std::min(p.pointer.y, screen.height - 1)};
    p.monitors = monitors;
    queue_.push_back(p);
}

void HeadlessDesktop::requestBackgroundWake(std::uint32_t timeMs) {
    clock::keepEarliest(backgroundWake_, timeMs);
}

bool HeadlessDesktop::nextEvent(Event& event, bool wait) {
    // Asked for again before every wait that needs it.
    std::optional<std::uint32_t> wake = std::exchange(backgroundWake_, std::nullopt);
    if (queue_.empty() && wait && wake) {
        // The program sleeps until its work is due before the driver
        // makes the next input.
        clock_ = std::max(clock_, *wake);
        return false;
    }
    if (queue_.empty() && wait && driver_) driver_->runUntilInput();
    if (queue_.empty()) return false;
    Pending p = queue_.front();
    queue_.pop_front();
    pointer_ = p.pointer;
    std::copy(p.buttons, p.buttons + 3, buttons_);
    if (p.monitors) {
        monitors_ = *p.monitors;
        screen_ = screenOf(monitors_);
    }
    clock_ = std::max(clock_, p.event.time);
    event = p.event;
    // A button names the window under the pointer, a motion none; both
    // name the one that holds the pointer grab.
    if (p.pointerEvent)
        event.hwnd = grab_ ? grab_ : event.type == Event::Type::Motion ? nullptr : user::windowAt(pointer_);
    if (p.toActive) event.hwnd = user::activeWindow();
    if (!dialogs_.empty()) event = dialogInput(event);
    return true;
}

}  // namespace plat::headless
