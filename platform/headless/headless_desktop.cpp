// The virtual screen, its windows and their composite.
#include "headless/headless_desktop.h"

#include <algorithm>

#include "backend/window_view.h"
#include "windows.h"

namespace plat::headless {

// screen_ is declared before monitors_, so screenOf reads the list before it is moved from; keep
// the members in that order.
HeadlessDesktop::HeadlessDesktop(Size screen, FrameLook look, std::vector<Monitor> monitors)
    : screen_(monitors.empty() ? screen : screenOf(monitors)), monitors_(std::move(monitors)), look_(look) {
    if (monitors_.empty()) {
        Rect all = Rect::fromSize({0, 0}, screen_);
        monitors_.push_back(Monitor{all, all, true});
    }
}

FrameExtents HeadlessDesktop::frameFor(DWORD style, DWORD) {
    if ((style & (WS_CAPTION | WS_THICKFRAME)) == 0) return {};
    return {look_.border, look_.border + look_.caption, look_.border, look_.border};
}

// A cascade from 24 pixels right of and below the area's top-left corner,
// in steps of 24 pixels; it starts over before a window would leave the area.
Point HeadlessDesktop::defaultPosition(Size outerSize, int index, const Rect& area) {
    constexpr int kStep = 24;
    auto fit = [](int room) { return room < 0 ? 0 : room / kStep + 1; };
    // The steps that fit in the tighter direction. A 600 x 400 window in a 1024 x 768 area leaves
    // 400 and 344 pixels, so 17 and 15 steps: slots is 15, and index 15 starts again at the first
    // place.
    int slots = std::min(fit(area.width() - outerSize.width - kStep), fit(area.height() - outerSize.height - kStep));
    if (slots <= 0) return area.topLeft();
    int k = std::max(index, 0) % slots;
    return {area.left + kStep + kStep * k, area.top + kStep + kStep * k};
}

// Numbers are not reused after a window dies, so mainWindow moves on to the next oldest window.
void HeadlessDesktop::windowCreated(HWND hwnd) { numbers_[hwnd] = ++created_; }

void HeadlessDesktop::windowDestroyed(HWND hwnd) {
    numbers_.erase(hwnd);
    // Otherwise nextEvent would go on naming the dead window in pointer events.
    if (grab_ == hwnd) grab_ = nullptr;
}

int HeadlessDesktop::numberOf(HWND hwnd) const {
    auto it = numbers_.find(hwnd);
    return it == numbers_.end() ? 0 : it->second;
}

// The map is ordered by handle, so the pairs are sorted by number to get the creation order.
std::vector<HWND> HeadlessDesktop::windows() const {
    std::vector<std::pair<int, HWND>> byNumber;
    for (const auto& [hwnd, number] : numbers_) byNumber.emplace_back(number, hwnd);
    std::sort(byNumber.begin(), byNumber.end());
    std::vector<HWND> out;
    for (const auto& [number, hwnd] : byNumber) out.push_back(hwnd);
    return out;
}

HWND HeadlessDesktop::mainWindow() const {
    std::vector<HWND> all = windows();
    return all.empty() ? nullptr : all.front();
}

// Reads USER's windows and the open modal UI afresh on each call. Dialogs are listed first, in
// opening order, then the colour dialog, then the menu.
Composite HeadlessDesktop::composite() const {
    std::vector<ScreenWindow> shown;
    HWND active = user::activeWindow();
    for (HWND h : user::zOrder()) {
        ScreenWindow w;
        w.view = user::view(h);
        w.number = numberOf(h);
        w.active = h == active;
        shown.push_back(std::move(w));
    }
    std::vector<Overlay> overlays;
    for (const OpenDialog& d : dialogs_) overlays.push_back(dialogOverlay(d.view, "dialog " + std::to_string(d.number)));
    if (colorDialog_) overlays.push_back(colorOverlay(colorDialog_->model, colorDialog_->outer, colorDialog_->client));
    // The menu's point is passed as it was requested; menuOverlay keeps the menu on the screen.
    if (menu_) overlays.push_back(menuOverlay(menu_->menu, menu_->at, screen_));
    std::vector<Rect> monitors;
    for (const Monitor& m : monitors_) monitors.push_back(m.rect);
    return Composite(screen_, look_, std::move(shown), std::move(overlays), std::move(monitors));
}

}  // namespace plat::headless
