// Update regions, paint messages and device contexts on window surfaces.
#include <algorithm>
#include <utility>
#include <vector>

#include "gdi/dc.h"
#include "user/user_state.h"

namespace plat::user {

namespace {
// Open device contexts and the windows they draw on: a handful at most.
using OpenDCs = std::vector<std::pair<HDC, HWND>>;
OpenDCs& openDCs() { return userState().openDCs; }

OpenDCs::iterator findOpen(HDC hdc) {
    return std::find_if(openDCs().begin(), openDCs().end(), [hdc](const auto& o) { return o.first == hdc; });
}

void opened(HDC hdc, HWND hwnd) { openDCs().emplace_back(hdc, hwnd); }

// EndPaint and ReleaseDC both end here; the backend hears of the drawn parts only once the context
// is closed.
void finishDC(HWND hwnd, HDC hdc) {
    // Filled anew for every device context closed, in the room they had.
    static std::vector<Rect> parts, seeThrough;
    Rect dirty = gdi::CloseDC(hdc, &parts, &seeThrough);
    // The entry goes before the early return below, so a closed handle leaves the list even when
    // its window is gone or nothing was drawn.
    if (auto it = findOpen(hdc); it != openDCs().end()) openDCs().erase(it);
    Window* w = userState().windows.find(hwnd);
    if (!w || dirty.empty()) return;
    touch();
    // Piece by piece: two places drawn on apart are shown as two.
    for (const Rect& part : parts) backend().surfaceDamaged(hwnd, part);
    for (const Rect& part : seeThrough) backend().seeThroughPainted(hwnd, part);
}
}  // namespace

void invalidateAll(Window& w, bool erase) {
    // An area the region already covers adds nothing, so it neither counts as an invalidation nor
    // as a change; the erase request below is still kept.
    if (w.update.add(Rect::fromSize({0, 0}, w.client.size()))) {
        ++userState().counters.invalidations;
        touch();
    }
    if (erase) w.erasePending = true;
}

// A window is returned again and again until BeginPaint or ValidateRect empties its region, so a
// caller that loops needs a limit of its own.
HWND windowNeedingPaint(HWND filter) {
    for (HWND h : userState().windows.zOrder()) {
        if (filter && h != filter) continue;
        Window* w = userState().windows.find(h);
        if (w->visible && !w->update.empty()) return h;
    }
    return nullptr;
}

// Unlike finishDC, this reports no drawn parts to the backend.
void closeDCsOf(HWND hwnd) {
    std::erase_if(openDCs(), [hwnd](const auto& o) {
        if (o.second != hwnd) return false;
        gdi::CloseDC(o.first);
        return true;
    });
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return;
    Rect all = Rect::fromSize({0, 0}, w->client.size());
    // Clipped to the client area: in a 200 by 100 client, (150, 50, 300, 200) becomes (150, 50,
    // 200, 100). A rectangle wholly outside comes out empty and changes nothing, not even the
    // erase flag.
    Rect r = lpRect ? Rect::fromRECT(*lpRect).intersected(all) : all;
    if (w->update.add(r)) {
        ++userState().counters.invalidations;
        touch();
    }
    // Only ever sets the flag: a later call without bErase does not take back an erase still
    // pending.
    if (bErase && !r.empty()) w->erasePending = true;
}

void ValidateRect(HWND hWnd, LPCRECT lpRect) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return;
    if (lpRect)
        w->update.subtract(Rect::fromRECT(*lpRect));
    else
        w->update.clear();
    // A pending erase lasts only while something is left to paint.
    if (w->update.empty()) w->erasePending = false;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return FALSE;
    // The box around all pieces, so it can cover places that need no painting.
    Rect b = w->update.bounds();
    if (lpRect) *lpRect = b.toRECT();
    return b.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* w = userState().windows.find(hWnd);
    if (!w || !lpPaint) return nullptr;
    *lpPaint = PAINTSTRUCT{};
    // The flag and the region are taken and cleared before WM_ERASEBKGND goes out, so what its
    // handler invalidates stays for the next paint. After that call `w` is not used again, as the
    // window may have died in it.
    bool erase = w->erasePending;
    w->erasePending = false;
    std::vector<Rect> clip = w->update.rects();
    Rect bounds = w->update.bounds();
    w->update.clear();
    if (clip.empty()) clip.push_back(Rect{});  // nothing to paint: clip everything away
    HDC hdc = gdi::OpenDC(w->surface, clip);
    opened(hdc, hWnd);
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = bounds.toRECT();
    lpPaint->fErase = FALSE;
    // TRUE tells the program that the background is still to be erased, because the window
    // procedure answered 0.
    if (erase) lpPaint->fErase = deliver(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    // A context that closeDCsOf has already ended is no longer listed, and must not be closed
    // twice.
    if (!lpPaint || findOpen(lpPaint->hdc) == openDCs().end()) return;
    finishDC(hWnd, lpPaint->hdc);
}

HDC GetDC(HWND hWnd) {
    Window* w = userState().windows.find(hWnd);
    if (!w) return nullptr;  // the screen itself is not drawable here
    HDC hdc = gdi::OpenDC(w->surface);
    opened(hdc, hWnd);
    return hdc;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
    auto it = findOpen(hDC);
    if (it == openDCs().end() || it->second != hWnd) return 0;
    finishDC(hWnd, hDC);
    return 1;
}

void UpdateWindow(HWND hWnd) {
    Window* w = userState().windows.find(hWnd);
    if (!w || !w->visible || w->update.empty()) return;
    // Goes straight to the window procedure, ahead of whatever waits in the queue.
    deliver(hWnd, WM_PAINT, 0, 0);
}
