// The minimized window's eyes. On the 16-bit platform a minimized window
// is an icon on the desktop that the program paints, and the eyes go on
// moving there; on Win32 a minimized window is only a taskbar button and
// its client area shows nowhere. Here the program's painting of the
// minimized window goes to a canvas of the icon's size instead, and the
// canvas becomes the window's icon (the taskbar button's picture) at most
// a few times a second, and only when something was drawn.
#include <cstdint>
#include <vector>

#include "glue.h"
#include "see_through.h"

namespace winglue {
namespace {

constexpr UINT_PTR kPublishTimer = 0x5249;  // the icon drawn, not yet shown
constexpr DWORD kPublishEveryMs = 250;

void drawMinimizedCaption(HWND hwnd);

class IconCanvas {
public:
    ~IconCanvas() {
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
        if (icon_) DestroyIcon(icon_);
    }

    int width() const { return GetSystemMetrics(SM_CXICON); }
    int height() const { return GetSystemMetrics(SM_CYICON); }

    HDC dc() {
        if (!dc_) create();
        return dc_;
    }
    bool owns(HDC hdc) const { return hdc && hdc == dc_; }

    void erase() {
        if (!dc()) return;
        for (int i = 0; i < width() * height(); ++i) pixels_[i] = kKeyPixel;
    }

    // Something was drawn: shown now, or when the last showing is old
    // enough.
    void drawn(HWND hwnd) {
        const DWORD now = GetTickCount();
        if (!pending_ && now - lastShownMs_ >= kPublishEveryMs) {
            show(hwnd);
            return;
        }
        if (!pending_) SetTimer(hwnd, kPublishTimer, kPublishEveryMs - (now - lastShownMs_), nullptr);
        pending_ = true;
    }

    void show(HWND hwnd) {
        KillTimer(hwnd, kPublishTimer);
        pending_ = false;
        lastShownMs_ = GetTickCount();
        if (!pixels_) return;
        GdiFlush();
        std::vector<std::uint32_t> now(pixels_, pixels_ + width() * height());
        if (icon_ && now == shown_) return;  // the pupils moved by less than a pixel
        shown_ = std::move(now);
        HICON icon = makeIcon();
        if (!icon) return;
        SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        if (icon_) DestroyIcon(icon_);
        icon_ = icon;
        drawMinimizedCaption(hwnd);
    }

    // Back from the taskbar: the window's own icon again.
    void restored(HWND hwnd) {
        KillTimer(hwnd, kPublishTimer);
        pending_ = false;
        if (!icon_) return;
        SendMessageA(hwnd, WM_SETICON, ICON_BIG, 0);
        SendMessageA(hwnd, WM_SETICON, ICON_SMALL, 0);
        DestroyIcon(icon_);
        icon_ = nullptr;
    }

private:
    // The key colour as it lies in a 32-bit DIB (blue, green, red, unused).
    static constexpr std::uint32_t kKeyPixel = (GetRValue(kSeeThroughKey) << 16) | (GetGValue(kSeeThroughKey) << 8) |
                                               GetBValue(kSeeThroughKey);

    void create() {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = width();
        bi.bmiHeader.biHeight = -height();  // top-down
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap_) return;
        pixels_ = static_cast<std::uint32_t*>(bits);
        dc_ = CreateCompatibleDC(nullptr);
        SelectObject(dc_, bitmap_);
        erase();
    }

    // The canvas as an icon: the key colour is transparent, all else opaque.
    HICON makeIcon() {
        if (!pixels_) return nullptr;
        GdiFlush();
        const int w = width(), h = height();
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!color) return nullptr;
        auto* out = static_cast<std::uint32_t*>(bits);
        // The mask: one bit a pixel, rows padded to 16 bits; 1 is transparent.
        const int stride = ((w + 15) / 16) * 2;
        std::vector<BYTE> mask(static_cast<std::size_t>(stride) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t p = pixels_[y * w + x] & 0x00FFFFFF;
                const bool clear = p == kKeyPixel;
                out[y * w + x] = clear ? 0 : (p | 0xFF000000u);
                if (clear) mask[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            }
        HBITMAP monochrome = CreateBitmap(w, h, 1, 1, mask.data());
        ICONINFO info{};
        info.fIcon = TRUE;
        info.hbmMask = monochrome;
        info.hbmColor = color;
        HICON icon = monochrome ? CreateIconIndirect(&info) : nullptr;
        if (monochrome) DeleteObject(monochrome);
        DeleteObject(color);
        return icon;
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    std::uint32_t* pixels_ = nullptr;
    HICON icon_ = nullptr;
    std::vector<std::uint32_t> shown_;  // the picture of icon_
    bool pending_ = false;
    DWORD lastShownMs_ = 0;
};

// A desktop without a taskbar (a Wine desktop) shows a minimized window as
// a small caption, its icon and title, which the system draws only for a
// window with a caption of its own: the frameless eyes' showed as a black
// box. Theirs is drawn here, in the same way, with the eyes as its icon.
void drawMinimizedCaption(HWND hwnd) {
    if (!IsIconic(hwnd) || (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) return;
    HDC hdc = GetWindowDC(hwnd);
    if (!hdc) return;
    RECT outer;
    GetWindowRect(hwnd, &outer);
    RECT box{0, 0, outer.right - outer.left, outer.bottom - outer.top};
    const UINT active = GetActiveWindow() == hwnd ? DC_ACTIVE : 0;
    DrawCaption(hwnd, hdc, &box, DC_ICON | DC_TEXT | DC_GRADIENT | active);
    ReleaseDC(hwnd, hdc);
}

IconCanvas& canvas() {
    static IconCanvas c;
    return c;
}

bool minimizedLayered(HWND hwnd) {
    return hwnd && IsIconic(hwnd) && (GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_LAYERED);
}

// The real paint DC of the paint in progress, while the program draws on
// the canvas in its place.
HDC paintDc = nullptr;

}  // namespace

LPARAM minimizedClientSize() { return MAKELPARAM(canvas().width(), canvas().height()); }

bool minimizedIconMessage(HWND hwnd, UINT message, WPARAM wParam) {
    if (message == WM_TIMER && wParam == kPublishTimer) {
        canvas().show(hwnd);
        return true;
    }
    if (message == WM_NCPAINT && minimizedLayered(hwnd) && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION) {
        drawMinimizedCaption(hwnd);
        return true;
    }
    return false;
}

bool minimizedCaptionHit(HWND hwnd) {
    return minimizedLayered(hwnd) && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CAPTION) != WS_CAPTION;
}

void minimizedCaptionActivated(HWND hwnd) {
    if (minimizedLayered(hwnd)) drawMinimizedCaption(hwnd);
}

void minimizedIconRestored(HWND hwnd) { canvas().restored(hwnd); }

HDC getDC(HWND hwnd) { return minimizedLayered(hwnd) ? canvas().dc() : GetDC(hwnd); }

int releaseDC(HWND hwnd, HDC hdc) {
    if (!canvas().owns(hdc)) return ReleaseDC(hwnd, hdc);
    canvas().drawn(hwnd);
    return 1;
}

HDC beginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    HDC hdc = BeginPaint(hwnd, ps);
    if (!hdc || !minimizedLayered(hwnd) || !canvas().dc()) return hdc;
    paintDc = hdc;
    canvas().erase();
    ps->hdc = canvas().dc();
    SetRect(&ps->rcPaint, 0, 0, canvas().width(), canvas().height());
    return ps->hdc;
}

BOOL endPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!canvas().owns(ps->hdc)) return EndPaint(hwnd, ps);
    PAINTSTRUCT real = *ps;
    real.hdc = paintDc;
    paintDc = nullptr;
    canvas().drawn(hwnd);
    return EndPaint(hwnd, &real);
}

BOOL screenToClient(HWND hwnd, LPPOINT pt) {
    if (!minimizedLayered(hwnd)) return ScreenToClient(hwnd, pt);
    // The minimized eyes look from the middle of the window's restored
    // place: the taskbar does not tell where its button is.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    GetWindowPlacement(hwnd, &wp);
    const RECT& r = wp.rcNormalPosition;
    pt->x -= (r.left + r.right - canvas().width()) / 2;
    pt->y -= (r.top + r.bottom - canvas().height()) / 2;
    return TRUE;
}

}  // namespace winglue
