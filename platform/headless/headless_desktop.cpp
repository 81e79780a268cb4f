// The virtual screen, its windows and their composite.
#include "headless/headless_desktop.h"

#include <algorithm>

#include "core/model_view.h"
#include "windows.h"

namespace plat::headless {

HeadlessDesktop::HeadlessDesktop(Size screen, FrameLook look) : screen_(screen), look_(look) {}

FrameExtents HeadlessDesktop::frameFor(DWORD style, DWORD) {
    if ((style & (WS_CAPTION | WS_THICKFRAME)) == 0) return {};
    return {look_.border, look_.border + look_.caption, look_.border, look_.border};
}

// A cascade from (24, 24) in steps of 24 pixels; it starts over at the top
// left before a window would leave the screen.
Point HeadlessDesktop::defaultPosition(Size outerSize, int index) {
    constexpr int kStep = 24;
    auto fit = [](int room) { return room < 0 ? 0 : room / kStep + 1; };
    int slots = std::min(fit(screen_.width - outerSize.width - kStep), fit(screen_.height - outerSize.height - kStep));
    if (slots <= 0) return {0, 0};
    int k = std::max(index, 0) % slots;
    return {kStep + kStep * k, kStep + kStep * k};
}

void HeadlessDesktop::windowCreated(HWND hwnd) { numbers_[hwnd] = ++created_; }

void HeadlessDesktop::windowDestroyed(HWND hwnd) {
    numbers_.erase(hwnd);
    if (grab_ == hwnd) grab_ = nullptr;
}

int HeadlessDesktop::numberOf(HWND hwnd) const {
    auto it = numbers_.find(hwnd);
    return it == numbers_.end() ? 0 : it->second;
}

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
    if (menu_) overlays.push_back(menuOverlay(menu_->menu, menu_->at, screen_));
    return Composite(screen_, look_, std::move(shown), std::move(overlays));
}

}  // namespace plat::headless
