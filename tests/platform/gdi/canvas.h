// A small surface with an open device context, and pictures of its pixels
// as text: one line per row, '.' for a pixel never painted, and a letter
// for each colour the tests draw with.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gdi/dc.h"
#include "gdi/surface.h"
#include "windows.h"

namespace gditest {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

inline char letterOf(std::uint32_t pixel) {
    if ((pixel >> 24) == 0) return '.';
    switch (plat::Surface::toColorref(pixel)) {
        case kBlack: return '#';
        case kRed: return 'R';
        case kBlue: return 'B';
        case kGreen: return 'G';
        case kWhite: return 'w';
        default: return '?';
    }
}

inline std::string picture(const plat::Surface& s, plat::Rect area) {
    std::string out = "\n";
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) out += letterOf(s.pixel(x, y));
        out += '\n';
    }
    return out;
}
inline std::string picture(const plat::Surface& s) { return picture(s, s.bounds()); }

// The expected picture, written as one string per row.
inline std::string rows(const std::vector<std::string>& lines) {
    std::string out = "\n";
    for (const std::string& l : lines) out += l + '\n';
    return out;
}

// Pixels of the surface that were painted.
inline int paintedCount(const plat::Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) n += s.painted(x, y) ? 1 : 0;
    return n;
}

// A surface with a device context open on it for the test's lifetime.
// Pens and brushes it makes are deleted when it goes.
class Canvas {
public:
    Canvas(int width, int height, std::vector<plat::Rect> clip = {}) : surface(width, height) {
        hdc = plat::gdi::OpenDC(surface, std::move(clip));
    }
    ~Canvas() {
        if (plat::gdi::IsOpenDC(hdc)) plat::gdi::CloseDC(hdc);
        for (HGDIOBJ h : made_) DeleteObject(h);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void usePen(int style, int width, COLORREF color) { SelectObject(hdc, made(CreatePen(style, width, color))); }
    void useBrush(COLORREF color) { SelectObject(hdc, made(CreateSolidBrush(color))); }
    // Pen and brush of one colour, as the program draws its ellipses.
    void useColor(COLORREF color) {
        usePen(PS_SOLID, 1, color);
        useBrush(color);
    }
    void useStock(int which) { SelectObject(hdc, GetStockObject(which)); }

    std::string text() const { return picture(surface); }
    std::string text(plat::Rect area) const { return picture(surface, area); }

    plat::Surface surface;
    HDC hdc = nullptr;

private:
    HGDIOBJ made(HGDIOBJ h) {
        made_.push_back(h);
        return h;
    }
    std::vector<HGDIOBJ> made_;
};

}  // namespace gditest
