/*
 * Owns each window through a map keyed by its handle, and lists the same handles in a vector,
 * topmost first. create and destroy change both, which lets raise and lower dereference what find
 * returns for a handle taken from the vector. Those two take the handle out and put it back at one
 * end of its band.
 */
#include <algorithm>
#include <memory>
#include <utility>

#include "user/window.h"

namespace plat::user {

Window& WindowTable::create() {
    auto w = std::make_unique<Window>();
    w->hwnd = reinterpret_cast<HWND>(nextHandle_);
    // Handles only grow (0x1000, 0x1010, ...), so that of a destroyed window finds nothing later.
    nextHandle_ += 0x10;
    w->number = nextNumber_++;
    Window& ref = *w;
    windows_.emplace(ref.hwnd, std::move(w));
    zorder_.insert(zorder_.begin(), ref.hwnd);
    return ref;
}

void WindowTable::destroy(HWND hwnd) {
    std::erase(zorder_, hwnd);
    windows_.erase(hwnd);
}

Window* WindowTable::find(HWND hwnd) const {
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

void WindowTable::raise(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    std::erase(zorder_, hwnd);
    // The first position of the window's band: topmost windows stay above.
    auto pos = zorder_.begin();
    if (!w->topmost())
        while (pos != zorder_.end() && find(*pos)->topmost()) ++pos;
    zorder_.insert(pos, hwnd);
}

void WindowTable::lower(HWND hwnd) {
    Window* w = find(hwnd);
    if (!w) return;
    std::erase(zorder_, hwnd);
    auto pos = zorder_.end();
    if (w->topmost())
        pos = std::find_if(zorder_.begin(), zorder_.end(), [&](HWND h) { return !find(h)->topmost(); });
    zorder_.insert(pos, hwnd);
}

void WindowTable::restack(HWND hwnd) { raise(hwnd); }

}  // namespace plat::user
