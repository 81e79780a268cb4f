// The standard colour dialog as the headless desktop models it: 48 basic
// colours (6 rows of 8), below them the request's 16 custom colours (2 rows
// of 8), OK, Cancel and the "Define Custom Colors >>" button, disabled when
// the request prevents the full dialog. Swatches are numbered in reading
// order: basic 0 to 47, then custom 48 to 63.
#pragma once

#include "backend/backend.h"
#include "geometry/geometry.h"

namespace plat::headless {

constexpr int kBasicColorCount = 48;
constexpr int kCustomColorCount = 16;
constexpr int kSwatchColumns = 8;
constexpr int kSwatchCount = kBasicColorCount + kCustomColorCount;
constexpr int kSwatchRows = kSwatchCount / kSwatchColumns;

// The basic colours in reading order, as COLORREF (0x00BBGGRR).
extern const COLORREF kBasicColors[kBasicColorCount];

class ColorDialogModel {
public:
    // The initial colour, when valid, selects its first swatch (basic before
    // custom); else nothing is selected.
    explicit ColorDialogModel(const ColorRequest& request);

    const ColorRequest& request() const { return request_; }
    COLORREF swatchColor(int swatch) const;
    // The first swatch showing `color`, or -1.
    int find(COLORREF color) const;
    int selected() const { return selected_; }
    void select(int swatch) { selected_ = swatch; }
    // Left and Right step through the swatches in reading order, Up and Down
    // a row in the same column, all wrapping around; with nothing selected
    // any of them selects swatch 0.
    void key(int vk);
    // What OK confirms: the selected swatch's colour, else the initial one
    // (black without one).
    COLORREF current() const;

private:
    ColorRequest request_;
    int selected_ = -1;
};

// The dialog's layout in pixels, client coordinates.
namespace color_layout {
constexpr int kMargin = 8;
constexpr int kCellWidth = 24;   // a swatch and the room for the selection around it
constexpr int kCellHeight = 20;
constexpr int kSwatchInset = 3;  // from the cell to the swatch
constexpr int kButtonHeight = 22;

Size clientSize();
Point basicLabel();
Point customLabel();
Rect cell(int swatch);
Rect swatch(int swatch);
Rect defineButton();
Rect okButton();
Rect cancelButton();
}  // namespace color_layout

}  // namespace plat::headless
