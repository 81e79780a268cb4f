// Update regions, paint messages and device contexts on window surfaces.
#include "gdi/dc.h"
#include "user/user_core.h"

namespace plat::user {

namespace {
// Open device contexts and the windows they draw on.
std::map<HDC, HWND>& openDCs() { return core().openDCs; }

void finishDC(HWND hwnd, HDC hdc) {
    std::vector<Rect> parts;
    Rect dirty = gdi::CloseDC(hdc, &parts);
    openDCs().erase(hdc);
    Window* w = core().windows.find(hwnd);
    if (!w || dirty.empty()) return;
    touch();
    // Piece by piece: two places drawn on apart are shown as two.
    for (const Rect& part : parts) backend().surfaceDamaged(hwnd, part);
}
}  // namespace

void invalidateAll(Window& w, bool erase) {
    if (w.update.add(Rect::fromSize({0, 0}, w.client.size()))) {
        ++core().counters.invalidations;
        touch();
    }
    if (erase) w.erasePending = true;
}

HWND windowNeedingPaint(HWND filter) {
    for (HWND h : core().windows.zOrder()) {
        if (filter && h != filter) continue;
        Window* w = core().windows.find(h);
        if (w->visible && !w->update.empty()) return h;
    }
    return nullptr;
}

void closeDCsOf(HWND hwnd) {
    for (auto it = openDCs().begin(); it != openDCs().end();) {
        if (it->second == hwnd) {
            gdi::CloseDC(it->first);
            it = openDCs().erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
    Window* w = core().windows.find(hWnd);
    if (!w) return;
    Rect all = Rect::fromSize({0, 0}, w->client.size());
    Rect r = lpRect ? Rect::fromRECT(*lpRect).intersected(all) : all;
    if (w->update.add(r)) {
        ++core().counters.invalidations;
        touch();
    }
    if (bErase && !r.empty()) w->erasePending = true;
}

void ValidateRect(HWND hWnd, LPCRECT lpRect) {
    Window* w = core().windows.find(hWnd);
    if (!w) return;
    if (lpRect)
        w->update.subtract(Rect::fromRECT(*lpRect));
    else
        w->update.clear();
    if (w->update.empty()) w->erasePending = false;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    Window* w = core().windows.find(hWnd);
    if (!w) return FALSE;
    Rect b = w->update.bounds();
    if (lpRect) *lpRect = b.toRECT();
    return b.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* w = core().windows.find(hWnd);
    if (!w || !lpPaint) return nullptr;
    *lpPaint = PAINTSTRUCT{};
    bool erase = w->erasePending;
    w->erasePending = false;
    std::vector<Rect> clip = w->update.rects();
    Rect bounds = w->update.bounds();
    w->update.clear();
    if (clip.empty()) clip.push_back(Rect{});  // nothing to paint: clip everything away
    HDC hdc = gdi::OpenDC(w->surface, clip);
    openDCs()[hdc] = hWnd;
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = bounds.toRECT();
    lpPaint->fErase = FALSE;
    if (erase) lpPaint->fErase = deliver(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (!lpPaint || !openDCs().count(lpPaint->hdc)) return;
    finishDC(hWnd, lpPaint->hdc);
}

HDC GetDC(HWND hWnd) {
    Window* w = core().windows.find(hWnd);
    if (!w) return nullptr;  // the screen itself is not drawable here
    HDC hdc = gdi::OpenDC(w->surface);
    openDCs()[hdc] = hWnd;
    return hdc;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    auto it = openDCs().find(hDC);
    if (it == openDCs().end() || it->second != hWnd) return 0;
    finishDC(hWnd, hDC);
    return 1;
}

void UpdateWindow(HWND hWnd) {
    Window* w = core().windows.find(hWnd);
    if (!w || !w->visible || w->update.empty()) return;
    deliver(hWnd, WM_PAINT, 0, 0);
}
