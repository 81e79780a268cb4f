// The standard colour dialog, built from Qt widgets: 48 basic colours, the
// 16 custom colours of the request, the button that would open the
// custom-colour editor, OK and Cancel. Arrow keys move the selection through
// the swatches of both grids, Enter is OK, Esc is Cancel.
#pragma once

#include <QWindow>

#include <array>

#include "backend/backend.h"

namespace plat::qt {

// The basic colours, row by row (6 rows of 8), as COLORREFs.
extern const std::array<COLORREF, 48> kBasicColors;

// The dialog's caption.
inline constexpr const char* kColorDialogTitle = "Color";

// Runs the dialog modally above `owner` (may be null). True with
// request.result set when a colour was confirmed with OK; false on Cancel,
// Esc or the close box.
bool runColorDialog(QWindow* owner, ColorRequest& request);

}  // namespace plat::qt
