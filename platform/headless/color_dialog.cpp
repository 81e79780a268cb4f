/*
 * Holds the selection logic and the pixel layout of a colour picker whose basic and custom
 * swatches share one numbering. The model keeps its own request and a selected index, with -1 for
 * none; colour lookup, search and the confirmed result all go through the same swatch-to-colour
 * mapping. The layout functions keep no state: they derive each rectangle from constants stacked
 * from top to bottom, so a changed height moves everything below it.
 */
#include "headless/color_dialog.h"

#include "windows.h"

namespace plat::headless {

// Light tints, full colours, three darker shades, and a row of mixed
// colours; the last column runs from white to black through the greys.
const COLORREF kBasicColors[kBasicColorCount] = {
    RGB(255, 128, 128), RGB(255, 192, 128), RGB(255, 255, 128), RGB(128, 255, 128),
    RGB(128, 255, 255), RGB(128, 128, 255), RGB(192, 128, 255), RGB(255, 255, 255),
    RGB(255, 0, 0),     RGB(255, 128, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
    RGB(0, 255, 255),   RGB(0, 0, 255),     RGB(128, 0, 255),   RGB(192, 192, 192),
    RGB(192, 0, 0),     RGB(192, 96, 0),    RGB(192, 192, 0),   RGB(0, 192, 0),
    RGB(0, 192, 192),   RGB(0, 0, 192),     RGB(96, 0, 192),    RGB(160, 160, 160),
    RGB(128, 0, 0),     RGB(128, 64, 0),    RGB(128, 128, 0),   RGB(0, 128, 0),
    RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(64, 0, 128),    RGB(128, 128, 128),
    RGB(64, 0, 0),      RGB(64, 32, 0),     RGB(64, 64, 0),     RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 64),      RGB(32, 0, 64),     RGB(64, 64, 64),
    RGB(255, 0, 128),   RGB(255, 128, 192), RGB(128, 255, 0),   RGB(0, 255, 128),
    RGB(0, 128, 255),   RGB(128, 192, 255), RGB(255, 0, 255),   RGB(0, 0, 0),
};

// The search reads custom colours from request_, which is already initialised when the body runs.
// An initial colour that no swatch shows leaves the selection at -1, and current() then returns
// that colour itself.
ColorDialogModel::ColorDialogModel(const ColorRequest& request) : request_(request) {
    if (request.initialValid) selected_ = find(request.initial & 0x00FFFFFFu);
}

// An index out of range gives 0, the same value as black. Custom entries lose their top byte here,
// so find() compares 24-bit colours only.
COLORREF ColorDialogModel::swatchColor(int swatch) const {
    if (swatch < 0 || swatch >= kSwatchCount) return 0;
    if (swatch < kBasicColorCount) return kBasicColors[swatch];
    return request_.custom[swatch - kBasicColorCount] & 0x00FFFFFFu;
}

// The lowest index wins among duplicates: black is found at basic swatch 47 even if custom slots
// are black too.
int ColorDialogModel::find(COLORREF color) const {
    for (int s = 0; s < kSwatchCount; ++s)
        if (swatchColor(s) == (color & 0x00FFFFFFu)) return s;
    return -1;
}

void ColorDialogModel::key(int vk) {
    // Other keys leave before the check below, so they cannot create a selection.
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_UP && vk != VK_DOWN) return;
    if (selected_ < 0) {
        selected_ = 0;
        return;
    }
    int row = selected_ / kSwatchColumns;
    int column = selected_ % kSwatchColumns;
    switch (vk) {
        case VK_RIGHT: selected_ = (selected_ + 1) % kSwatchCount; break;
        // Adding the count less one steps back without a negative remainder: from 0 it gives 63.
        case VK_LEFT: selected_ = (selected_ + kSwatchCount - 1) % kSwatchCount; break;
        // Rows run on from basic to custom, so Down from 42 (row 5, column 2) gives 50 in the
        // first custom row, and from 59 it wraps to 3.
        case VK_DOWN: selected_ = ((row + 1) % kSwatchRows) * kSwatchColumns + column; break;
        case VK_UP: selected_ = ((row + kSwatchRows - 1) % kSwatchRows) * kSwatchColumns + column; break;
    }
}

COLORREF ColorDialogModel::current() const {
    if (selected_ >= 0) return swatchColor(selected_);
    return request_.initialValid ? request_.initial & 0x00FFFFFFu : 0;
}

namespace color_layout {

namespace {
constexpr int kLabelHeight = 12;  // a line of text and the gap below it
constexpr int kGap = 8;
constexpr int kGridWidth = kSwatchColumns * kCellWidth;
// With the present constants the tops are 20 for the basic grid, 148 for the custom label, 160 for
// the custom grid, 208 for the define button and 238 for the last button row.
constexpr int kBasicTop = kMargin + kLabelHeight;
constexpr int kCustomLabelTop = kBasicTop + (kBasicColorCount / kSwatchColumns) * kCellHeight + kGap;
constexpr int kCustomTop = kCustomLabelTop + kLabelHeight;
constexpr int kDefineTop = kCustomTop + (kCustomColorCount / kSwatchColumns) * kCellHeight + kGap;
constexpr int kButtonsTop = kDefineTop + kButtonHeight + kGap;
}  // namespace

Size clientSize() { return {kMargin + kGridWidth + kMargin, kButtonsTop + kButtonHeight + kMargin}; }
Point basicLabel() { return {kMargin, kMargin}; }
Point customLabel() { return {kMargin, kCustomLabelTop}; }

// Custom swatches restart at index 0 under their own top: swatch 50 has index 2, so its cell
// starts at (56, 160).
Rect cell(int swatch) {
    bool custom = swatch >= kBasicColorCount;
    int index = custom ? swatch - kBasicColorCount : swatch;
    int top = custom ? kCustomTop : kBasicTop;
    Point at{kMargin + (index % kSwatchColumns) * kCellWidth, top + (index / kSwatchColumns) * kCellHeight};
    return Rect::fromSize(at, {kCellWidth, kCellHeight});
}

Rect swatch(int s) {
    Rect c = cell(s);
    return {c.left + kSwatchInset, c.top + kSwatchInset, c.right - kSwatchInset, c.bottom - kSwatchInset};
}

Rect defineButton() { return {kMargin, kDefineTop, kMargin + kGridWidth, kDefineTop + kButtonHeight}; }

Rect okButton() {
    int half = (kGridWidth - kGap) / 2;
    return {kMargin, kButtonsTop, kMargin + half, kButtonsTop + kButtonHeight};
}

Rect cancelButton() {
    Rect ok = okButton();
    // The right edge comes from the grid, not from the width of OK, so both button rows end in
    // line with the swatches.
    return {ok.right + kGap, ok.top, kMargin + kGridWidth, ok.bottom};
}

}  // namespace color_layout

}  // namespace plat::headless
