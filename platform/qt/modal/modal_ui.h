// The modal pieces of the desktop: the message box, the popup menu and the
// bell, with Qt Widgets.
#pragma once

#include <QWindow>

#include <string>

#include "backend/backend.h"
#include "res/resources.h"

namespace plat::qt {

// A modal message box with the icon, buttons and default button that
// `flags` (MB_*) name; returns the ID* of the button pressed. `owner` may
// be null.
int runMessageBox(QWindow* owner, const std::string& text, const std::string& caption, UINT flags);

// The menu with its top-left corner at `logicalPos`; the chosen command id,
// 0 when nothing was chosen. '&' marks the mnemonics.
int runPopupMenu(const MenuTemplate& menu, QPoint logicalPos);

// The display's bell.
void ringBell();

}  // namespace plat::qt
